/*
 * Checks how XML text becomes a tree of named elements and how a tree becomes text again. Most of
 * the reading tests flatten the parsed tree into one short string and compare that, so a single
 * expectation covers names, texts and nesting together. The reader is lenient: malformed input
 * usually still loads, and the table of cases pins down exactly which tree results. Other tests
 * build a tree by hand, write it and read it back, including the texts that do not survive the
 * trip. The rest cover failure reporting, the nesting limit, token memory, files and output in
 * pieces.
 */
#include "SimploXML.h"

#include "SimploXMLUtils.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A compact picture of a tree: Name"text"[child,child].
QString dump(const TElementDocXML* e) {
    // Quotes appear only for non-empty text and brackets only when there are children, so a bare
    // name means neither. Names are not escaped: B[/b] is an element B with a child whose name is
    // literally "/b".
    QString s = e->Name();
    if (!e->Text().isEmpty()) s += QLatin1Char('"') + e->Text() + QLatin1Char('"');
    if (!e->Elements().empty()) {
        s += QLatin1Char('[');
        bool first = true;
        for (const TElementDocXML* c : e->Elements()) {
            if (!first) s += QLatin1Char(',');
            first = false;
            s += dump(c);
        }
        s += QLatin1Char(']');
    }
    return s;
}

// A load can succeed and still leave no root, as the input "just text" does, so the null root
// needs a picture of its own.
QString dumpDoc(const TSimploXML& xml) {
    return xml.Root() ? dump(xml.Root()) : QStringLiteral("<empty>");
}

struct ReadCase {
    const char* what;
    const char16_t* input;
    const char16_t* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. It makes a failed case show its description.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class SimploXMLRead : public ::testing::TestWithParam<ReadCase> {};

// Loading must return true for every row, malformed ones included; input that makes the load fail
// needs a test of its own.
TEST_P(SimploXMLRead, BuildsTheTreeTheReaderAlwaysBuilt) {
    const ReadCase& c = GetParam();
    TSimploXML xml;
    EXPECT_TRUE(xml.LoadFromString(QString::fromUtf16(c.input)));
    EXPECT_EQ(dumpDoc(xml), QString::fromUtf16(c.expected));
}

// End tags are compared exactly, and one that does not match opens a child. In <A><B></b></B></A>
// the tag </b> does not close B, so "/b" becomes its child; </B> then does not close "/b", and
// </A> nests deeper still. <B/> likewise opens an element named "B/". Text counts only once a tag
// follows it, so the final y of <A><B>x</B><C>y is lost. The space after \x01 also ends the hex
// escape.
const ReadCase readCases[] = {
    {"plain", u"<A>1<B>2</B><C></C></A>", u"A\"1\"[B\"2\",C]"},
    {"declaration and indentation ignored",
     u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<A>\r\n  <B>x</B>\r\n  <C>y</C>\r\n</A>\r\n",
     u"A[B\"x\",C\"y\"]"},
    {"last text wins", u"<A>x<B></B>z</A>", u"A\"z\"[B]"},
    {"white space around text kept", u"<A>  x y  </A>", u"A\"  x y  \""},
    {"end tag of other case opens a child", u"<A><B></b></B></A>", u"A[B[/b[/B[/A]]]]"},
    {"end tag of other case leaves element open", u"<A>t</a>u", u"A\"t\"[/a]"},
    {"attributes belong to the name", u"<A x=\"1\"><B/></A>", u"A x=\"1\"[B/[/A]]"},
    {"comment becomes an element", u"<A><!-- c --></A>", u"A[!-- c --[/A]]"},
    {"entities other than lt gt stay", u"<A>&amp;&lt;&gt;&quot;</A>", u"A\"&amp;<>&quot;\""},
    {"escaped names", u"<A&lt;1&gt;>v</A&lt;1&gt;>", u"A<1>\"v\""},
    {"CDATA joins the text around it", u"<A>x<![CDATA[a<b>&lt;]]>y</A>", u"A\"xa<b><y\""},
    {"CDATA marker in any case", u"<A><![cdata[q]]></A>", u"A\"q\""},
    {"CDATA without end reads as text", u"<A>x<![CDATA[y</A>", u"A\"x[CDATA[y\""},
    {"text and elements after the root ignored", u"<A>1</A>tail<B>2</B>", u"A\"1\""},
    {"text before the root ignored", u"lead<A>1</A>", u"A\"1\""},
    {"no tag at all", u"just text", u"<empty>"},
    {"input ends inside elements", u"<A><B>x</B><C>y", u"A[B\"x\",C]"},
    {"unfinished tag dropped", u"<A><B>x</B", u"A[B\"x\"]"},
    {"only lower-case declaration dropped", u"<?XML?><A></A>", u"?XML?[A]"},
    {"closing tag as first tag names the root", u"</A><B></B>", u"/A[B]"},
    {"a text equal to the end tag closes the element", u"<A>/A<B>x</B></A>", u"A"},
    {"texts starting with ?xml dropped", u"<A>?xml t<B>?xmlx</B></A>", u"A[B]"},
    {"entity names in other case stay", u"<A>&LT;&Gt;</A>", u"A\"&LT;&Gt;\""},
    {"blank text of control characters does not replace the text", u"<A>x<B></B>\t\r\n\x01 </A>",
     u"A\"x\"[B]"},
};

// The generated test names carry the row's index, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Quirks, SimploXMLRead, ::testing::ValuesIn(readCases));

TEST(SimploXML, EmptyTextFailsAndReportsTheError) {
    TSimploXML xml;
    // The old root is there so that the null check below proves a failed load discards the
    // previous tree.
    xml.CreateRoot(QStringLiteral("Old"));
    int calls = 0;
    TSimploXML* sender = nullptr;
    xml.OnXMLError = [&](TSimploXML* s) {
        ++calls;
        sender = s;
    };
    EXPECT_FALSE(xml.LoadFromString(QString()));
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &xml);
}

TEST(SimploXML, WriterOutput) {
    TSimploXML xml;
    // Without a root not even the declaration is written.
    EXPECT_EQ(xml.AsString(), QString());
    TElementDocXML* root = xml.CreateRoot(QStringLiteral("A"));
    EXPECT_EQ(xml.AsString(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><A></A>"));
    root->SetText(QStringLiteral("a<b>&\"c\"\r\nd"));
    root->AddElement(QStringLiteral("B<1>"))->SetText(QStringLiteral("x"));
    root->AddElement(QStringLiteral("C"));
    // Only < and > are escaped, in names as well as texts; the ampersand, the quotes and the line
    // break go out as they are.
    EXPECT_EQ(xml.AsString(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                             "<A>a&lt;b&gt;&\"c\"\r\nd<B&lt;1&gt;>x</B&lt;1&gt;><C></C></A>"));
}

TEST(SimploXML, ReadOfWriteGivesTheSameTree) {
    TSimploXML xml;
    TElementDocXML* root = xml.CreateRoot(QStringLiteral("ReelworksPRO"));
    root->SetText(QStringLiteral("root text"));
    TElementDocXML* slide = root->AddElement(QStringLiteral("Slide"));
    slide->AddElement(QStringLiteral("Name"))->SetText(QStringLiteral("Привет, мир & <друзья>"));
    // &gmpt; must come back untouched, because the reader decodes only &lt; and &gt;.
    slide->AddElement(QStringLiteral("Data"))->SetText(QStringLiteral("**ot**Layer**ct**&gmpt; \"q\" 'a'"));
    slide->AddElement(QStringLiteral("Multi"))->SetText(QStringLiteral("line1\r\nline2\t"));
    slide->AddElement(QStringLiteral("Empty"));
    slide->AddElement(QStringLiteral("Name"))->SetText(QStringLiteral("second"));
    // Each pass descends into the element just added, giving a chain of 40 levels instead of 40
    // siblings.
    TElementDocXML* deep = slide;
    for (int i = 0; i < 40; ++i)
        deep = deep->AddElement(QStringLiteral("L%1").arg(i));
    deep->SetText(QStringLiteral("bottom"));
    root->AddElement(QStringLiteral("Tail"))->SetText(QStringLiteral("1.5"));

    const QString before = dump(xml.Root());
    TSimploXML copy;
    ASSERT_TRUE(copy.LoadFromString(xml.AsString()));
    EXPECT_EQ(dump(copy.Root()), before);
    EXPECT_EQ(copy.AsString(), xml.AsString());
}

// Two texts change on the way. Blank text is dropped by the reader. A literal &lt; is written
// unchanged, since & is not escaped, and is then read as <.
TEST(SimploXML, RoundTripExceptions) {
    TSimploXML xml;
    TElementDocXML* root = xml.CreateRoot(QStringLiteral("A"));
    root->AddElement(QStringLiteral("Blank"))->SetText(QStringLiteral(" \r\n\t "));
    root->AddElement(QStringLiteral("Entity"))->SetText(QStringLiteral("a&lt;b&gt;c"));
    TSimploXML copy;
    ASSERT_TRUE(copy.LoadFromString(xml.AsString()));
    ASSERT_EQ(copy.Root()->Elements().size(), 2u);
    EXPECT_EQ(copy.Root()->Elements()[0]->Text(), QString());
    EXPECT_EQ(copy.Root()->Elements()[1]->Text(), QStringLiteral("a<b>c"));
}

TEST(SimploXML, ElementOperations) {
    TSimploXML xml;
    TElementDocXML* root = xml.CreateRoot(QStringLiteral("R"));
    root->AddElement(QStringLiteral("K"))->SetText(QStringLiteral("1"));
    root->AddElement(QStringLiteral("k"))->SetText(QStringLiteral("2"));
    root->AddElement(QStringLiteral("K"))->SetText(QStringLiteral("3"));
    // The match is case-sensitive and keeps document order, so "k" is left out.
    const TBlockDocXML found = root->ElementsByName(QStringLiteral("K"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->Text(), QStringLiteral("1"));
    EXPECT_EQ(found[1]->Text(), QStringLiteral("3"));
    EXPECT_TRUE(root->ElementsByName(QStringLiteral("x")).empty());

    // With three children the valid indexes are 0 to 2; both neighbours of that range are refused
    // without a change.
    EXPECT_FALSE(root->Delete(-1));
    EXPECT_FALSE(root->Delete(3));
    EXPECT_TRUE(root->Delete(0));
    EXPECT_EQ(dump(root), QStringLiteral("R[k\"2\",K\"3\"]"));
    root->SetText(QStringLiteral("t"));
    // Clear removes the children but keeps the element's name and text.
    root->Clear();
    EXPECT_EQ(dump(root), QStringLiteral("R\"t\""));
}

TEST(SimploXML, NestingDepthIsBounded) {
    // nested(2) gives <e><e>x</e></e>, so the argument is the exact number of elements open at
    // once.
    auto nested = [](int depth) {
        QString s;
        for (int i = 0; i < depth; ++i)
            s += QStringLiteral("<e>");
        s += QStringLiteral("x");
        for (int i = 0; i < depth; ++i)
            s += QStringLiteral("</e>");
        return s;
    };
    TSimploXML xml;
    ASSERT_TRUE(xml.LoadFromString(nested(MaxXmlNestingDepth)));
    EXPECT_NE(xml.Root(), nullptr);

    int calls = 0;
    xml.OnXMLError = [&](TSimploXML*) { ++calls; };
    // Unlike empty text, which returns false, too deep a nesting throws; the tree is still dropped
    // and the handler still called once.
    EXPECT_THROW(xml.LoadFromString(nested(MaxXmlNestingDepth + 1)), EXMLNestingError);
    EXPECT_EQ(xml.Root(), nullptr);
    EXPECT_EQ(calls, 1);

    // A hostile document far beyond any stack: a clear error, not a crash.
    QString hostile;
    for (int i = 0; i < 1000000; ++i)
        hostile += QStringLiteral("<a>");
    // Catching the base class lets the test check the name that the exception reports for itself.
    try {
        xml.LoadFromString(hostile);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EXMLNestingError"));
    }
    EXPECT_EQ(xml.Root(), nullptr);
}

TEST(SimploXML, ManyUnfinishedCDataMarkersReadAsText) {
    // Each marker without an end loses its "<!"; a downloaded document full of
    // them must still be read in one pass.
    const int markers = 100000;
    QString input = QStringLiteral("<A>");
    for (int i = 0; i < markers; ++i)
        input += QStringLiteral("<![CDATA[");
    input += QStringLiteral("</A>");
    TSimploXML xml;
    ASSERT_TRUE(xml.LoadFromString(input));
    ASSERT_NE(xml.Root(), nullptr);
    // Each marker of 9 characters keeps 7, so the text is 700000 characters long, and </A> still
    // closes the root after the last one.
    EXPECT_EQ(xml.Root()->Text(), QStringLiteral("[CDATA[").repeated(markers));
    EXPECT_TRUE(xml.Root()->Elements().empty());
}

TEST(SimploXML, TokenListRoomFollowsTheInput) {
    // A settings string of a few tokens must not reserve room for a project.
    const TTagList small = TokenizeXml(QStringLiteral("<Settings><E>1</E></Settings>"));
    // The five tokens are Settings, E, 1, /E and /Settings: tags and texts count alike.
    EXPECT_EQ(small.size(), 5u);
    EXPECT_LE(small.capacity(), 16u);
    QString big;
    for (int i = 0; i < 1000; ++i)
        big += QStringLiteral("<A>x</A>");
    const TTagList tokens = TokenizeXml(big);
    EXPECT_EQ(tokens.size(), 3000u);
    // Three tokens for each of 1000 groups make 3000. Capacity doubled up from one would end at
    // 4096 and miss this bound.
    EXPECT_LE(tokens.capacity(), 4001u);
}

TEST(SimploXML, FilesRoundTrip) {
    const QString path = QDir::tempPath() + QStringLiteral("/simploxml-file-test.xml");
    TSimploXML xml;
    TElementDocXML* root = xml.CreateRoot(QStringLiteral("A"));
    root->AddElement(QStringLiteral("B"))->SetText(QStringLiteral("one\ntwo"));
    ASSERT_TRUE(xml.SaveAsFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the bytes show the real line ends: the lone \n was
    // saved as CR LF, and another CR LF closes the file.
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(bytes.endsWith("one\r\ntwo</B></A>\r\n"));

    TSimploXML copy;
    ASSERT_TRUE(copy.LoadFromFile(path));
    // Line breaks of texts come back as CR LF: the file is read as lines.
    EXPECT_EQ(copy.Root()->Elements()[0]->Text(), QStringLiteral("one\r\ntwo"));
    QFile::remove(path);
    // The copy still holds the tree from the successful load, so the null root afterwards shows
    // that a missing file clears it too.
    EXPECT_FALSE(copy.LoadFromFile(path));
    EXPECT_EQ(copy.Root(), nullptr);
    EXPECT_FALSE(xml.SaveAsFile(QStringLiteral("/nonexistent-folder/x.xml")));
}

} // namespace

// A text of several pieces (containers stream it): the pieces make up
// AsString exactly, escapes included, and TextLength is its length.
TEST(SimploXMLTest, TextInPiecesEqualsTheWholeText) {
    TSimploXML xml;
    // The < in the root's name makes TextLength count an escape in a tag: one character becomes
    // the four of &lt;.
    TElementDocXML* root = xml.CreateRoot(QStringLiteral("R<"));
    // Every seventh item, starting with Item0, has no text, so empty elements are mixed with
    // escaped ones.
    for (int i = 0; i < 60000; ++i)
        root->AddElement(QStringLiteral("Item%1").arg(i))
            ->SetText(i % 7 ? QStringLiteral("v<%1>").arg(i) : QString());
    const QString whole = xml.AsString();
    QString joined;
    int pieces = 0;
    xml.WriteText([&](const QString& piece) {
        joined += piece;
        ++pieces;
    });
    EXPECT_GT(pieces, 1);
    EXPECT_EQ(joined, whole);
    EXPECT_EQ(xml.TextLength(), whole.size());
    EXPECT_TRUE(whole.contains(QStringLiteral("<R&lt;><Item0></Item0><Item1>v&lt;1&gt;</Item1>")));
    TSimploXML empty;
    EXPECT_EQ(empty.TextLength(), 0);
    // With no root the callback must not run at all, not even with an empty piece.
    empty.WriteText([&](const QString&) { ADD_FAILURE(); });
}
