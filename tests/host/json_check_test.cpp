// The well-formedness check: good texts pass, bad texts name the first fault's line and column.
#include <gtest/gtest.h>

#include <string>

#include "json_check.h"
#include "store.h"

namespace {

using brassnote::check_json;

// Checks through both entries: a bare view (copied once) and a buffer with spare room.
std::optional<std::string> check_both_ways(const std::string& text) {
    // The bare entry knows only the text; the other is also told how many bytes the buffer has. A
    // disagreement is reported without stopping, and the bare result goes back to the caller to
    // compare.
    auto bare = check_json(text);
    std::string roomy = text;
    // Room is reserved after the copy, since copying a string need not carry over its capacity. A
    // text of 2 bytes ends up with a capacity of at least 130.
    roomy.reserve(text.size() + 128);
    auto padded = check_json(roomy, roomy.capacity());
    EXPECT_EQ(bare, padded) << "the two entries disagree on: " << text;
    return bare;
}

TEST(JsonCheck, AcceptsWellFormedTexts) {
    // A single number, string or literal is a whole document here; the top level need not be an
    // array or an object.
    const std::string good[] = {
        "[]", "42", "\"x\"", "{}", "null", "true", "false", "-0", "0.5e-3", "1E+2", "-12.25",
        " \t\r\n[ ] \n",
        "{\"a\":{\"b\":[true,false,null,1,\"s\"]},\"c\":{}}",
        "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u00e9\"",
        "\"é 😀 中\"",
        // Well-formed by the grammar though simdjson refuses them (its own limits): the careful
        // pass decides. JSON.stringify writes unpaired surrogates as escapes like these.
        "123456789012345678901234567890", "1e400", "[\"\\ud800\"]", "[\"\\udc00\\ud800\"]",
        std::string(5000, '[') + std::string(5000, ']'),
        brassnote::empty_document,
    };
    // No value means well-formed; a fault would be returned as its description.
    for (const std::string& text : good) EXPECT_EQ(check_both_ways(text), std::nullopt) << text;
}

TEST(JsonCheck, NamesTheFirstFaultWithLineAndColumn) {
    struct Case {
        std::string text;
        std::string description;
    };
    const Case bad[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[\n", "EOF while parsing a list at line 2 column 0"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        {"[\n  1,\n    x\n]", "expected value at line 3 column 5"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[] x", "trailing characters at line 1 column 4"},
        {"[][]", "trailing characters at line 1 column 3"},
        {std::string("[]\0", 3), "trailing characters at line 1 column 3"},
        {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 6"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"[+1]", "expected value at line 1 column 2"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trUe", "invalid literal at line 1 column 3"},
        {"True", "expected value at line 1 column 1"},
        {"'a'", "expected value at line 1 column 1"},
        {"\f[]", "expected value at line 1 column 1"},
        {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},  // a byte order mark
        {"\"\xC3\"", "invalid UTF-8 in a string at line 1 column 2"},
        {"\"\xED\xA0\x80\"", "invalid UTF-8 in a string at line 1 column 2"},  // encoded surrogate
        {"\"\xC0\x80\"", "invalid UTF-8 in a string at line 1 column 2"},      // overlong
        // Columns count characters, not bytes.
        {"[\"é😀\", x]", "expected value at line 1 column 8"},
        // Deep nesting is no problem for the careful pass.
        {std::string(100000, '['), "EOF while parsing a list at line 1 column 100000"},
    };
    // The ASSERT guards the dereference below it; when a bad text is accepted the test ends there
    // and later rows are not run.
    for (const Case& c : bad) {
        auto fault = check_both_ways(c.text);
        ASSERT_TRUE(fault.has_value()) << c.text;
        EXPECT_EQ(*fault, c.description) << c.text;
    }
}

TEST(JsonCheck, FindsAFaultFarIntoALargeDocument) {
    std::string text = "[";
    for (int k = 0; k < 20000; ++k) text += "{\"photo\":\"" + std::string(100, 'A') + "\"},\n";
    text += "{\"photo\":\"x\"}\n,]";
    EXPECT_EQ(check_json(text), "trailing comma at line 20002 column 2");
}

// Only the encoding is judged, so the text need not be JSON. The byte FF never occurs in UTF-8,
// and C3 opens a sequence of two bytes that is cut off here.
TEST(JsonCheck, Utf8Validation) {
    EXPECT_TRUE(brassnote::is_valid_utf8(""));
    EXPECT_TRUE(brassnote::is_valid_utf8("plain é 😀"));
    EXPECT_FALSE(brassnote::is_valid_utf8("\xff"));
    EXPECT_FALSE(brassnote::is_valid_utf8("a\xC3"));
}

}  // namespace
