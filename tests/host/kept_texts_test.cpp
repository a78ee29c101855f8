// Photos handed over once and named in later saves: put back byte for byte, unknown or
// malformed names refused with nothing forgotten, and photos no longer named forgotten. The
// photos of a loaded document held back the same way round.
#include <gtest/gtest.h>

#include <string>

#include "kept_texts.h"

namespace {

using brassnote::KeptTexts;
using brassnote::Request;

// A reference is a JSON string made of this mark and a name, such as
// "bnphoto:0123456789abcdef:p-1".
const std::string mark = "bnphoto:0123456789abcdef:";
const std::string photo_a = "data:image/jpeg;base64,AAAA";
const std::string photo_b = "data:image/jpeg;base64,BBBB";
// Nothing is escaped, so this suits texts that need no escaping or are already written in escaped
// form.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ref(const std::string& name) { return "\"" + mark + name + "\""; }

// EXPECT is used because ASSERT needs a function that returns void.
KeptTexts holding_a_and_b() {
    KeptTexts kept;
    EXPECT_TRUE(kept.keep("p-1", photo_a));
    EXPECT_TRUE(kept.keep("p-2", photo_b));
    return kept;
}

TEST(KeptTexts, PutsEachNamedPhotoBackAndForgetsTheRest) {
    KeptTexts kept = holding_a_and_b();
    ASSERT_TRUE(kept.keep("p-3", "gone"));
    // The same photo twice, next to a text that merely starts like the mark.
    const std::string skeleton = "{\"images\":[" + ref("p-1") + "," + ref("p-2") + "," + ref("p-1") +
                                 "],\"notes\":\"bnphoto:\",\"n\":1}";
    std::string out;
    EXPECT_EQ(kept.put_back(skeleton, mark, out), std::nullopt);
    EXPECT_EQ(out, "{\"images\":[" + quoted(photo_a) + "," + quoted(photo_b) + "," + quoted(photo_a) +
                       "],\"notes\":\"bnphoto:\",\"n\":1}");
    // What counts is being named, not how often: p-1 appears twice and p-2 once, which leaves two
    // held texts.
    EXPECT_EQ(kept.count(), 2u);  // p-3 is no longer in the document

    // Photos at the very start and end of the text, and a document naming none.
    EXPECT_EQ(kept.put_back(ref("p-2"), mark, out), std::nullopt);
    // The output still held the previous document, so this also shows that it is replaced and not
    // appended to.
    EXPECT_EQ(out, quoted(photo_b));
    EXPECT_EQ(kept.count(), 1u);
    EXPECT_EQ(kept.put_back("[]", mark, out), std::nullopt);
    EXPECT_EQ(out, "[]");
    // A document that names no photo empties the store, just as one naming a single photo drops
    // the others.
    EXPECT_EQ(kept.count(), 0u);
}

TEST(KeptTexts, RefusesWhatItCannotPutBackAndForgetsNothing) {
    // In the second row p-1 is held and only the later p-9 is not, so a fault found halfway must
    // still leave everything as it was. The other rows break the shape of a reference: text before
    // the mark, a space after the name, no name at all, a missing closing or opening quote, and an
    // escaped quote where the string should end.
    const std::pair<std::string, std::string> cases[] = {
        {"[" + ref("p-9") + "]", "the host does not hold the photo p-9"},
        {"[" + ref("p-1") + "," + ref("p-9") + "]", "the host does not hold the photo p-9"},
        {"[\"x" + mark + "p-1\"]", "a photo reference is not a text of its own"},
        {"[\"" + mark + "p-1 \"]", "a photo reference is not a text of its own"},
        {"[\"" + mark + "\"]", "a photo reference is not a text of its own"},
        {"[\"" + mark + "p-1", "a photo reference is not a text of its own"},
        {mark + "p-1\"", "a photo reference is not a text of its own"},
        {"{\"" + mark + "p-1\\\"\":1}", "a photo reference is not a text of its own"},
    };
    for (const auto& [skeleton, fault] : cases) {
        KeptTexts kept = holding_a_and_b();
        // The old content shows that a refusal clears the output, so a caller cannot mistake an
        // earlier document for the result.
        std::string out = "stale";
        EXPECT_EQ(kept.put_back(skeleton, mark, out), fault) << skeleton;
        EXPECT_EQ(out, "");
        EXPECT_EQ(kept.count(), 2u);
    }
    // The marks are empty, too short, or contain a quote. The document "[]" names no photo and
    // with a good mark would drop both texts, so the count of 2 shows that the mark is refused
    // before anything is forgotten.
    for (const std::string& bad_mark : {std::string(""), std::string("short:"), std::string("bnphoto:\"abcdefgh")}) {
        KeptTexts kept = holding_a_and_b();
        std::string out;
        EXPECT_EQ(kept.put_back("[]", bad_mark, out), "the photo mark is not one the page makes");
        EXPECT_EQ(kept.count(), 2u);
    }
}

// Written as JSON.stringify writes the same text of the page.
TEST(KeptTexts, KeepsTextsWrittenAsJsonStringifyWritesThem) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"plain ASCII", "\"plain ASCII\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"Grüße ✓ 🎯 \u2028", "\"Grüße ✓ 🎯 \u2028\""},
        {"</script>/", "\"</script>/\""},
    };
    for (const auto& [text, json] : cases) {
        KeptTexts kept;
        ASSERT_TRUE(kept.keep("p-1", text));
        std::string out;
        // The text is handed over raw and written as a JSON string when put back. That string
        // replaces the whole reference, including its quotes.
        EXPECT_EQ(kept.put_back("\"" + mark + "p-1\"", mark, out), std::nullopt);
        EXPECT_EQ(out, json) << text;
    }
}

// A name has 1 to 64 characters; letters, digits, "-" and "_" are accepted. A quote would end the
// JSON string the name stands in.
TEST(KeptTexts, KeepsOnlyUnderPlainNames) {
    KeptTexts kept;
    EXPECT_FALSE(kept.keep("", photo_a));
    EXPECT_FALSE(kept.keep("a\"b", photo_a));
    EXPECT_FALSE(kept.keep("a:b", photo_a));
    EXPECT_FALSE(kept.keep(std::string(65, 'a'), photo_a));
    // A refused name leaves no entry behind.
    EXPECT_EQ(kept.count(), 0u);
    EXPECT_TRUE(kept.keep(std::string(64, 'a'), photo_a));
    EXPECT_TRUE(kept.keep("p_1-Z", photo_b));
    EXPECT_EQ(kept.count(), 2u);
}

TEST(PutBackPhotos, OnlySavesNamingPhotosAreExpandedAndAWholeSaveForgetsAll) {
    KeptTexts kept = holding_a_and_b();
    // The "photoMark" argument is what makes a save one that names photos; its "data" is then
    // rewritten inside the request itself.
    Request naming{"save_app_data", {{"data", "[" + ref("p-1") + "]"}, {"photoMark", mark}}, {}};
    EXPECT_EQ(brassnote::put_back_photos(naming, kept), std::nullopt);
    EXPECT_EQ(naming.args["data"], "[" + quoted(photo_a) + "]");
    EXPECT_EQ(kept.count(), 1u);

    // The save above did not name p-2 and so dropped it. Naming it now fails, and p-1 stays held.
    Request unknown{"save_app_data", {{"data", "[" + ref("p-2") + "]"}, {"photoMark", mark}}, {}};
    EXPECT_EQ(brassnote::put_back_photos(unknown, kept), "Failed to save data: the host does not hold the photo p-2");
    EXPECT_EQ(kept.count(), 1u);

    // The mark was given but was not text, which is an error and not the same as a save without a
    // mark.
    Request not_text{"save_app_data", {{"data", "[]"}}, {"photoMark"}};
    EXPECT_EQ(brassnote::put_back_photos(not_text, kept), "Argument 'photoMark' of save_app_data must be text");

    // Another command is left alone even with a mark: its arguments stay and nothing is forgotten.
    Request other{"export_data", {{"path", "/tmp/x"}, {"photoMark", mark}}, {}};
    EXPECT_EQ(brassnote::put_back_photos(other, kept), std::nullopt);
    EXPECT_EQ(other.args["path"], "/tmp/x");
    EXPECT_EQ(kept.count(), 1u);

    // A whole document: taken as it is, even where it holds a text shaped like a reference.
    Request whole{"save_app_data", {{"data", "[" + ref("p-1") + "]"}}, {}};
    EXPECT_EQ(brassnote::put_back_photos(whole, kept), std::nullopt);
    EXPECT_EQ(whole.args["data"], "[" + ref("p-1") + "]");
    // Without a mark no references are looked for, so the p-1 in the text does not keep that photo
    // held.
    EXPECT_EQ(kept.count(), 0u);
}

// A photo-sized text and a shorter one.
const std::string long_photo = "data:image/jpeg;base64," + std::string(KeptTexts::long_text, 'Q');
// One character below the limit, so this text has to stay in the document, while the photo above
// exceeds the limit by its 23-character prefix.
const std::string short_text = std::string(KeptTexts::long_text - 1, 'n');

TEST(HoldBack, KeepsEachLongPlainStringValueAndPutsBackTheSameDocument) {
    // Long values in arrays and objects, and what stays: a shorter text, a long text with an
    // escape, a long member name, a text that has the mark inside.
    const std::string escaped = std::string(KeptTexts::long_text, 'e') + "\\n";
    // The uneven spaces around commas and colons are deliberate: they have to survive both
    // directions unchanged.
    const std::string document = "{\"images\":[" + quoted(long_photo) + ", " + quoted(long_photo) +
                                 "],\"x\":{\"image\" :" + quoted(long_photo + "2") + "},\"s\":" +
                                 quoted(short_text) + ",\"e\":" + quoted(escaped) + ",\"notes\":\"say \\\"hi\\\"\",\"" +
                                 long_photo + "\": 1}";
    KeptTexts kept;
    std::string skeleton;
    ASSERT_EQ(kept.hold_back(std::make_shared<std::string>(document), mark, skeleton), std::nullopt);
    // Names are given in order of appearance, and equal texts are not merged: the same photo twice
    // becomes file-1 and file-2.
    EXPECT_EQ(skeleton, "{\"images\":[" + ref("file-1") + ", " + ref("file-2") + "],\"x\":{\"image\" :" +
                            ref("file-3") + "},\"s\":" + quoted(short_text) + ",\"e\":" + quoted(escaped) +
                            ",\"notes\":\"say \\\"hi\\\"\",\"" + long_photo + "\": 1}");
    EXPECT_EQ(kept.text_of("file-1"), long_photo);
    EXPECT_EQ(kept.text_of("file-3"), long_photo + "2");
    // Just three texts are held, so neither the escaped text nor the long member name was taken.
    EXPECT_EQ(kept.text_of("file-4"), std::nullopt);

    std::string out;
    ASSERT_EQ(kept.put_back(skeleton, mark, out), std::nullopt);
    // The names made by hold_back are ones put_back accepts, and the result matches the original
    // to the byte.
    EXPECT_EQ(out, document);
}

TEST(HoldBack, RefusesAMarkTheDocumentHoldsAndKeepsNothing) {
    // The mark is refused wherever it occurs, as a value or as a member name.
    const std::string cases[] = {
        "[" + quoted(long_photo) + ",\"" + mark + "file-1\"]",  // could be taken for a photo
        "{\"" + mark + "\":" + quoted(long_photo) + "}",
    };
    for (const std::string& document : cases) {
        KeptTexts kept = holding_a_and_b();
        std::string skeleton = "stale";
        EXPECT_EQ(kept.hold_back(std::make_shared<std::string>(document), mark, skeleton), "the photo mark occurs in the document");
        EXPECT_EQ(skeleton, "");
        // Unlike a refusal by put_back, this one also drops what was held before: p-1 and p-2 are
        // gone.
        EXPECT_EQ(kept.count(), 0u);
    }
    KeptTexts kept;
    std::string skeleton;
    // The mark is checked even when the document has nothing to hold back.
    EXPECT_EQ(kept.hold_back(std::make_shared<std::string>("[]"), "bad", skeleton), "the photo mark is not one the page makes");
}

TEST(HoldBackPhotos, OnlyALoadAskingForItOfAWellFormedDocumentIsAnsweredNamingPhotos) {
    const std::string document = "[" + quoted(long_photo) + "]";
    KeptTexts kept;
    brassnote::Result loaded = brassnote::Result::success(document);
    // The result is changed in place: its text becomes the skeleton, and the photo moves into the
    // store.
    brassnote::hold_back_photos({"load_app_data", {{"photoMark", mark}}, {}}, loaded, kept);
    EXPECT_EQ(loaded.text, "[" + ref("file-1") + "]");
    EXPECT_EQ(kept.count(), 1u);

    // Each row lacks one condition: no mark was given, the text is not well-formed because of the
    // added x, the load failed, or the command is not a load.
    const std::pair<Request, brassnote::Result> unchanged[] = {
        {{"load_app_data", {}, {}}, brassnote::Result::success(document)},
        {{"load_app_data", {{"photoMark", mark}}, {}}, brassnote::Result::success(document + "x")},
        {{"load_app_data", {{"photoMark", mark}}, {}}, brassnote::Result::failure("Failed to load data: x")},
        {{"get_data_location", {{"photoMark", mark}}, {}}, brassnote::Result::success(document)},
    };
    // The pair is copied because the table is const and the call may change the result.
    for (auto [request, result] : unchanged) {
        const std::string before = result.text;
        brassnote::hold_back_photos(request, result, kept);
        EXPECT_EQ(result.text, before);
    }
}

TEST(KeptTexts, ABackupFileNamingPhotosForgetsNone) {
    KeptTexts kept = holding_a_and_b();
    std::string out;
    // The last argument turns forgetting off: p-2 is not named here and would otherwise be
    // dropped, yet both remain. The line breaks and indentation around the reference are kept.
    EXPECT_EQ(kept.put_back("{\n  \"data\": [\n    " + ref("p-1") + "\n  ]\n}", mark, out, false), std::nullopt);
    EXPECT_EQ(out, "{\n  \"data\": [\n    " + quoted(photo_a) + "\n  ]\n}");
    EXPECT_EQ(kept.count(), 2u);
}

}  // namespace
