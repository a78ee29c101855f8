// The file name a print to a file is offered: from the page's title, and never a path.
#include <gtest/gtest.h>

#include <string>

#include "printout_file_name.h"

namespace {

using brassnote::printout_file_name;

TEST(PrintoutFileName, ATitleBecomesANameThatStaysInItsFolder) {
    struct Case {
        const char* title;
        std::string name;
    } cases[] = {
        {"Range card - 6.5 Creedmoor 140gr - 2026-12-18", "Range card - 6.5 Creedmoor 140gr - 2026-12-18"},
        {"../../etc/passwd", "-..-etc-passwd"},
        {"..", "Brassnote"},
        {" .hidden", "hidden"},
        {"a\\b\tc\x7f", "a-b-c-"},
        {"", "Brassnote"},
        {nullptr, "Brassnote"},
        {"caf\xc3\xa9 \xff", "caf\xc3\xa9 \xef\xbf\xbd"},  // invalid UTF-8 is replaced, valid kept
    };
    for (const auto& c : cases) EXPECT_EQ(printout_file_name(c.title), c.name) << (c.title ? c.title : "(null)");
}

TEST(PrintoutFileName, ALongTitleIsCutAtACharacterWithinTwoHundredBytes) {
    // 67 three-byte characters are 201 bytes: the 67th does not fit whole.
    std::string title;
    for (int i = 0; i < 67; ++i) title += "\xe2\x82\xac";  // the euro sign
    const std::string name = printout_file_name(title.c_str());
    EXPECT_EQ(name.size(), 198u);
    EXPECT_EQ(name, title.substr(0, 198));
    EXPECT_EQ(printout_file_name(std::string(300, 'x').c_str()), std::string(200, 'x'));
}

}  // namespace
