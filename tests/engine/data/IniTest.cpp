/*
 * Pins the dialect that ParseIni reads: which lines are comments, sections or properties, how
 * faults are reported and how typed values are read. Malformed text gives an error that starts
 * with its line, while repeats are folded and noted in the document's warnings. Flatten turns a
 * parsed document into lines, so that one comparison covers names, values and order. IniSyntax
 * swaps the markers, and the getters of a section fall back to a default.
 */
#include "engine/data/Ini.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// Flattens a document to "section.key=value" lines in file order, globals with an empty section.
std::vector<std::string> Flatten(const IniDocument& document) {
    std::vector<std::string> lines;
    for (const IniProperty& p : document.globals)
        lines.push_back("." + p.key + "=" + p.value);
    for (const IniSection& s : document.sections) {
        // The header gets a line of its own so that a section without properties still shows.
        lines.push_back("[" + s.name + "]");
        for (const IniProperty& p : s.properties)
            lines.push_back(s.name + "." + p.key + "=" + p.value);
    }
    return lines;
}

} // namespace

TEST(Ini, DialectCasesParseToSectionsAndPropertiesInFileOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain", "{skin}\ncost = 100\nicon=Icons/a\n", {"[skin]", "skin.cost=100", "skin.icon=Icons/a"}},
        {"file order kept, not sorted",
         "{zeta}\nb=1\na=2\n{alpha}\nc=3\n",
         {"[zeta]", "zeta.b=1", "zeta.a=2", "[alpha]", "alpha.c=3"}},
        {"comments and blank lines", "# header\n\n{a}\n   # indented comment\nk=v\n\n", {"[a]", "a.k=v"}},
        {"whitespace trimmed everywhere",
         "  {  big name  }  \n\t key one \t=\t value two  \n",
         {"[big name]", "big name.key one=value two"}},
        {"CRLF line ends", "{a}\r\nk = v\r\n\r\n{b}\r\nx=1", {"[a]", "a.k=v", "[b]", "b.x=1"}},
        {"byte order mark skipped", "\xEF\xBB\xBF{a}\nk=v\n", {"[a]", "a.k=v"}},
        {"value keeps later '=' and '#'",
         "{a}\nurl = http://x/?q=1#top\n",
         {"[a]", "a.url=http://x/?q=1#top"}},
        {"empty value allowed", "{a}\nbanner =\n", {"[a]", "a.banner="}},
        {"globals before first section", "version = 2\n{a}\nk=v\n", {".version=2", "[a]", "a.k=v"}},
        {"section with no properties", "{empty}\n{full}\nk=v\n", {"[empty]", "[full]", "full.k=v"}},
        {"no final newline", "{a}\nk=v", {"[a]", "a.k=v"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<IniDocument> parsed = ParseIni(c.text);
        ASSERT_TRUE(parsed.Ok()) << parsed.Error();
        EXPECT_EQ(Flatten(parsed.Value()), c.expected);
        // None of these texts repeats a key or a section, so there is nothing to warn about.
        EXPECT_TRUE(parsed.Value().warnings.empty());
    }
}

TEST(Ini, MalformedLinesFailWithTheirLineNumber) {
    struct Case {
        std::string text;
        std::string expectedStart;
    } cases[] = {
        {"{a}\nk=v\njust words\n", "line 3: expected 'key = value'"},
        {"{a}\n= value\n", "line 2: property without a key"},
        {"# ok\n{unclosed\n", "line 2: section header without '}'"},
        {"{}\n", "line 1: empty section name"},
        {"{   }\n", "line 1: empty section name"},
        {"{a} trailing\n", "line 1: unexpected text after the section header"},
        {"{a}\r\nk=v\r\nbroken\r\n", "line 3: expected"},
        // A comment after a header is not supported: comments are whole lines.
        {"{a} # note\n", "line 1: unexpected text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<IniDocument> parsed = ParseIni(c.text);
        ASSERT_FALSE(parsed.Ok());
        EXPECT_TRUE(parsed.Error().starts_with(c.expectedStart)) << parsed.Error();
    }
}

TEST(Ini, CustomSyntaxIsHonoured) {
    // The fields come in this order: comment marker, section start, section end, key separator.
    IniSyntax syntax{";", "[[", "]]", ":"};
    Result<IniDocument> parsed =
        ParseIni("; comment\n[[main]]\nname: Tall # not a comment here\n# also data: x\n", syntax);
    ASSERT_TRUE(parsed.Ok()) << parsed.Error();
    // With ';' as the comment marker '#' is plain text, so "# also data: x" splits at ':' into the
    // key "# also data" and the value "x".
    EXPECT_EQ(
        Flatten(parsed.Value()),
        (std::vector<std::string>{"[main]", "main.name=Tall # not a comment here", "main.# also data=x"}));

    // With the default "{" start, a "[" line is just a property line missing its "=".
    EXPECT_FALSE(ParseIni("[main]\n").Ok());
    // A name ending in part of the closing delimiter could not be written back as it was read.
    Result<IniDocument> runsOn = ParseIni("[[a] ]]\n", syntax);
    ASSERT_FALSE(runsOn.Ok());
    // Trimmed, the name is "a]". Written back as "[[a]]]", its first "]]" would come one character
    // early and leave the name "a".
    EXPECT_EQ(runsOn.Error(), "line 1: section name 'a]' runs into the closing ']]'");
    // The name "a ]b" ends in 'b', so the first "]]" is still the real end.
    EXPECT_TRUE(ParseIni("[[a ]b]]\n", syntax).Ok());
    // An empty comment marker means there are no comments at all.
    EXPECT_FALSE(ParseIni("# words\n", IniSyntax{"", "{", "}", "="}).Ok());
    EXPECT_FALSE(ParseIni("{a}\n", IniSyntax{"#", "", "}", "="}).Ok());
}

TEST(Ini, DuplicatesAreFoldedAndReported) {
    Result<IniDocument> parsed = ParseIni("{a}\nx=1\ny=2\nx=3\n{b}\nz=0\n{a}\nw=4\ny=5\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.Error();
    const IniDocument& doc = parsed.Value();
    // The repeated key keeps its first position and takes the later value; the repeated section
    // continues the earlier one.
    EXPECT_EQ(Flatten(doc), (std::vector<std::string>{"[a]", "a.x=3", "a.y=5", "a.w=4", "[b]", "b.z=0"}));
    ASSERT_EQ(doc.warnings.size(), 3u);
    EXPECT_TRUE(doc.warnings[0].starts_with("line 4: key 'x' repeats in section 'a' (first at line 2)"))
        << doc.warnings[0];
    EXPECT_TRUE(doc.warnings[1].starts_with("line 7: section 'a' repeats (first at line 1)"))
        << doc.warnings[1];
    EXPECT_TRUE(doc.warnings[2].starts_with("line 9: key 'y' repeats")) << doc.warnings[2];
    // The line number moves along with the value: 4, where x=3 stood, not 2.
    EXPECT_EQ(doc.sections[0].Find("x")->line, 4);
}

TEST(Ini, TypedGettersFallBackOnMissingOrBadValues) {
    Result<IniDocument> parsed = ParseIni("{item}\ncost = 250\nneg=-3\nplus=+7\nbig = "
                                          "99999999999\nhalf=0.5\nword=abc\nyes=TRUE\none=1\nzero=0\n");
    ASSERT_TRUE(parsed.Ok()) << parsed.Error();
    const IniSection* item = parsed.Value().FindSection("item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(parsed.Value().FindSection("other"), nullptr);

    EXPECT_EQ(item->GetInt("cost"), 250);
    EXPECT_EQ(item->GetInt("neg"), -3);
    EXPECT_EQ(item->GetInt("plus"), 7);
    // 99999999999 does not fit in 32 bits; the fallback comes back, not a clamped number.
    EXPECT_EQ(item->GetInt("big", -1), -1);  // out of range
    EXPECT_EQ(item->GetInt("half", -1), -1); // not an integer
    EXPECT_EQ(item->GetInt("missing", 42), 42);
    EXPECT_FLOAT_EQ(item->GetFloat("half"), 0.5f);
    EXPECT_FLOAT_EQ(item->GetFloat("word", 2.0f), 2.0f);
    EXPECT_EQ(item->GetString("word"), "abc");
    EXPECT_EQ(item->GetString("missing", "dflt"), "dflt");
    EXPECT_TRUE(item->GetBool("yes"));
    EXPECT_TRUE(item->GetBool("one"));
    // A number other than zero, here 250, reads as true.
    EXPECT_TRUE(item->GetBool("cost"));
    // The fallback is true, so the false has to come from the stored 0.
    EXPECT_FALSE(item->GetBool("zero", true));
    // "abc" is no boolean, so the fallback is returned rather than false.
    EXPECT_TRUE(item->GetBool("word", true));
    EXPECT_FALSE(item->GetBool("missing"));
}
