/*
 * Checks the XLSX writer from the bytes of the package up to files on disk. Most tests build a
 * package in memory, unpack it with the zip fixture and compare the XML of single parts as text,
 * so attribute order and number formatting count as well. Others read the package back through the
 * importer, which returns one record per data row, keyed by lower-case header. The last tests go
 * through real files below a temporary data root.
 */
#include "documents/excel_export.h"
#include "documents/zip_package.h"
#include "tests/documents/zip_fixture.h"
#include "tests/test_support/data_root.h"

#include <QDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <limits>
#include <zip.h>

namespace {

using namespace excel_export;

// The closing newline belongs to the expected text, since whole parts are compared exactly.
const QString DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Returns the unpacked text of the named part. A missing part is recorded as a failure and gives
// an empty string, so the calling test goes on and its own comparison fails too.
QString member(const QByteArray& package, const QString& name)
{
    for (const zip_fixture::Entry& entry : zip_fixture::entries(package)) {
        if (entry.name == name) {
            return QString::fromUtf8(entry.content);
        }
    }
    ADD_FAILURE() << "no member " << name.toStdString();
    return QString();
}

// Builds a one-sheet workbook and returns its sheet XML; headers take row 1, so the first data row
// is row 2.
QString sheet_of(const QList<CellRow>& rows, const QStringList& headers = {"H"})
{
    return member(_workbook_package(headers, rows, "Лист1"), "xl/worksheets/sheet1.xml");
}

TEST(XlsxWriter, PackageMembersAndFixedParts)
{
    const QByteArray package = _workbook_package({"Код", "Значение"}, {{"direct_a4", 1500.0}}, "Прайс-лист");
    const QList<zip_fixture::Entry> entries = zip_fixture::entries(package);
    QStringList names;
    for (const zip_fixture::Entry& entry : entries) {
        names << entry.name;
        // Parts must be deflated, not merely stored.
        EXPECT_EQ(entry.method, ZIP_CM_DEFLATE) << entry.name.toStdString();
        EXPECT_TRUE(entry.content.startsWith(DECLARATION.toUtf8()));
    }
    // The order of the parts is compared too, with the content types first.
    EXPECT_EQ(names,
              QStringList({"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                           "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml", "xl/styles.xml"}));

    // Each part other than the relationships needs its own override here; the default for "xml" is
    // just the generic type.
    EXPECT_EQ(member(package, "[Content_Types].xml"),
              DECLARATION + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                            "<Default Extension=\"rels\" "
                            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                            "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                            "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                            "</Types>");
    EXPECT_EQ(member(package, "_rels/.rels"),
              DECLARATION +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    EXPECT_EQ(member(package, "xl/workbook.xml"),
              DECLARATION +
                  "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                  "<sheets><sheet name=\"Прайс-лист\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The ids tie the parts together: rId1 is the r:id used by the sheet in workbook.xml, and the
    // styles take the next free number.
    EXPECT_EQ(member(package, "xl/_rels/workbook.xml.rels"),
              DECLARATION +
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  "relationships/styles\" Target=\"styles.xml\"/></Relationships>");
    // Cells refer to cellXfs by position: 0 is the plain font and 1 the bold one, which is why
    // header cells carry s="1" and data cells s="0". Reordering these entries would change the
    // look of every sheet.
    EXPECT_EQ(member(package, "xl/styles.xml"),
              DECLARATION +
                  "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                  "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                  "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                  "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
                  "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
                  "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
                  "</cellStyleXfs><cellXfs count=\"2\">"
                  "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                  "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                  "</cellXfs></styleSheet>");
    // Text is written inline in the cell, so the package needs no shared strings part. Numbers go
    // into a bare v element without a type.
    EXPECT_EQ(member(package, "xl/worksheets/sheet1.xml"),
              DECLARATION +
                  "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                  "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>Код</t></is></c>"
                  "<c r=\"B1\" s=\"1\" t=\"inlineStr\"><is><t>Значение</t></is></c></row>"
                  "<row r=\"2\"><c r=\"A2\" s=\"0\" t=\"inlineStr\"><is><t>direct_a4</t></is></c>"
                  "<c r=\"B2\" s=\"0\"><v>1500.0</v></c></row>"
                  "</sheetData></worksheet>");
}

TEST(XlsxWriter, ColumnLetters)
{
    // Column letters count in base 26 without a zero, so the cases sit at the points where a
    // letter is added: 26 is Z and 27 is AA, 702 is ZZ and 703 is AAA. The last is XFD = 24*676 +
    // 6*26 + 4 = 16384.
    const std::pair<int, const char*> cases[] = {{1, "A"},    {2, "B"},     {26, "Z"},
                                                 {27, "AA"},  {52, "AZ"},   {53, "BA"},
                                                 {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [index, letters] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(_col(index), letters);
        // The reverse direction has to ignore the row number after the letters.
        EXPECT_EQ(_column_from_reference(QString::fromLatin1(letters) + "7"), index);
    }
    // Lower-case letters are accepted, and a reference without letters falls back to column 1.
    EXPECT_EQ(_column_from_reference("b3"), 2);
    EXPECT_EQ(_column_from_reference("12"), 1);
    EXPECT_EQ(_column_from_reference(""), 1);
    EXPECT_EQ(_column_from_reference("ZZZZZZZZZZZZZZ1"), MAX_COLUMNS + 1); // saturates, never overflows
}

TEST(XlsxWriter, CellForms)
{
    struct Case
    {
        const char* name;
        QVariant value;
        const char* cell; // the B2 cell as written
    };
    // Floats use the shortest text that reads back to the same value, with ".0" kept on whole ones
    // so that they differ from integers. The long long is -(2^53 + 1), which a double can't hold,
    // so it must not pass through one. Truth values and NaN are written as text, and numeric text
    // stays text. Outer blanks need xml:space="preserve", or a reader may drop them.
    const Case cases[] = {
        {"float with integral value", 1500.0, "<c r=\"B2\" s=\"0\"><v>1500.0</v></c>"},
        {"float", 0.15, "<c r=\"B2\" s=\"0\"><v>0.15</v></c>"},
        {"small float", 1e-05, "<c r=\"B2\" s=\"0\"><v>1e-05</v></c>"},
        {"sum that is not 0.3", 0.1 + 0.2, "<c r=\"B2\" s=\"0\"><v>0.30000000000000004</v></c>"},
        {"large float", 1e16, "<c r=\"B2\" s=\"0\"><v>1e+16</v></c>"},
        {"negative float", -2.5, "<c r=\"B2\" s=\"0\"><v>-2.5</v></c>"},
        {"single precision", QVariant(1.5f), "<c r=\"B2\" s=\"0\"><v>1.5</v></c>"},
        {"int", 3, "<c r=\"B2\" s=\"0\"><v>3</v></c>"},
        {"long long", qlonglong(-9007199254740993LL), "<c r=\"B2\" s=\"0\"><v>-9007199254740993</v></c>"},
        {"truth value", true, "<c r=\"B2\" s=\"0\" t=\"inlineStr\"><is><t>true</t></is></c>"},
        {"numeric text", "12", "<c r=\"B2\" s=\"0\" t=\"inlineStr\"><is><t>12</t></is></c>"},
        {"absent", QVariant(), "<c r=\"B2\" s=\"0\" t=\"inlineStr\"><is><t></t></is></c>"},
        {"markup", "<b>A & B</b>",
         "<c r=\"B2\" s=\"0\" t=\"inlineStr\"><is><t>&lt;b&gt;A &amp; B&lt;/b&gt;</t></is></c>"},
        {"outer blanks kept", " x ",
         "<c r=\"B2\" s=\"0\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> x </t></is></c>"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(),
         "<c r=\"B2\" s=\"0\" t=\"inlineStr\"><is><t>nan</t></is></c>"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The value stands in column B after a filler cell, so the B2 reference in the output is
        // checked along with the content.
        EXPECT_TRUE(sheet_of({{"a", row.value}}, {"A", "B"}).contains(QString::fromUtf8(row.cell)));
    }
}

TEST(XlsxWriter, SheetNameCutAndEscaped)
{
    const QString long_name = QString(40, QChar(u'Щ'));
    const QString emoji = QString::fromUtf8("😀");
    // The name is cut to 31 characters first and escaped afterwards: 28 letters and four
    // ampersands keep three ampersands, each then written in full as an entity. Cutting the
    // escaped text could split an entity. The limit counts code points, so 31 emoji remain
    // although each takes two QChars. Quotes are escaped because the name stands in an attribute.
    const std::pair<QString, QString> cases[] = {
        {long_name, QString(31, QChar(u'Щ'))},
        {"Цены & скидки <2026>", "Цены &amp; скидки &lt;2026&gt;"},
        {QString(28, 'a') + "&&&&", QString(28, 'a') + "&amp;&amp;&amp;"},
        {"Лист \"1\"", "Лист &quot;1&quot;"},
        {emoji.repeated(40), emoji.repeated(31)},
    };
    for (const auto& [name, written] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(member(_workbook_package({"A"}, {}, name), "xl/workbook.xml")
                        .contains("<sheet name=\"" + written + "\" sheetId=\"1\""));
    }
}

TEST(XlsxWriter, ControlCharactersDroppedSoTheSheetStaysXml)
{
    // The literal is split after \x01 and \x0b because a hex escape would otherwise swallow the
    // following b or c as another digit. U+FFFE and the lone surrogate are added as QChars;
    // neither is allowed in XML.
    const QString comment = QString::fromUtf8("a\x01"
                                              "b\x0b"
                                              "c\td\ne\rf") +
                            QChar(0xFFFE) + QChar(0xD800) + "g";
    const QByteArray package = _workbook_package({"Комментарий"}, {{comment}}, QString::fromUtf8("Лист\x07"));
    for (const char* name : {"xl/worksheets/sheet1.xml", "xl/workbook.xml"}) {
        QXmlStreamReader reader(member(package, name));
        // atEnd() also turns true on a parse error, so the loop ends for malformed XML and
        // hasError() below tells the two apart.
        while (!reader.atEnd()) {
            reader.readNext();
        }
        EXPECT_FALSE(reader.hasError()) << name << ": " << reader.errorString().toStdString();
    }
    // Tab and newline are legal and stay as they are. The carriage return is written as a
    // character reference, since an XML parser turns a raw one into a newline.
    EXPECT_TRUE(member(package, "xl/worksheets/sheet1.xml").contains("<t>abc\td\ne&#13;fg</t>"));
    EXPECT_TRUE(member(package, "xl/workbook.xml").contains("<sheet name=\"Лист\""));
    const QList<SheetRecord> records = _import_package(package);
    ASSERT_EQ(records.size(), 1);
    // The carriage return survives the round trip, while the forbidden characters are gone for
    // good.
    EXPECT_EQ(records[0].value("комментарий").toString(), "abc\td\ne\rfg");
}

TEST(XlsxWriter, SeveralSheetsEachWithItsPartAndRelationship)
{
    const QList<Sheet> sheets = {
        {"Показатели", {"Показатель", "Значение"}, {{"Заказов", 3}}},
        {"Должники", {"Клиент", "Остаток, руб."}, {{"Борис", 2700.0}, {"Вера", 450.0}}}};
    // The parts are built and zipped in two steps here, because _workbook_package takes a single
    // sheet.
    const QByteArray package = _zip_members(_workbook_parts(sheets));
    QStringList names;
    for (const zip_fixture::Entry& entry : zip_fixture::entries(package)) {
        names << entry.name;
    }
    EXPECT_EQ(names, QStringList({"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                  "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                                  "xl/worksheets/sheet2.xml", "xl/styles.xml"}));
    const QString types = member(package, "[Content_Types].xml");
    EXPECT_TRUE(types.contains("PartName=\"/xl/worksheets/sheet2.xml\""));
    EXPECT_TRUE(member(package, "xl/workbook.xml")
                    .contains("<sheets><sheet name=\"Показатели\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "<sheet name=\"Должники\" sheetId=\"2\" r:id=\"rId2\"/></sheets>"));
    const QString relationships = member(package, "xl/_rels/workbook.xml.rels");
    EXPECT_TRUE(
        relationships.contains("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/worksheet\" Target=\"worksheets/sheet2.xml\""));
    // The styles id moves up with the number of sheets: rId3 after two sheets, where a one-sheet
    // workbook has rId2.
    EXPECT_TRUE(
        relationships.contains("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/styles\" Target=\"styles.xml\""));

    // Read back by name, each with its own header row; without a name, the first.
    EXPECT_EQ(_import_package(package), _import_package(package, "Показатели"));
    const QList<SheetRecord> debtors = _import_package(package, "Должники");
    ASSERT_EQ(debtors.size(), 2);
    EXPECT_EQ(debtors[1], SheetRecord({{"клиент", "Вера"}, {"остаток, руб.", "450.0"}}));
    // An unknown sheet name must raise an error and not fall back to the first sheet, which would
    // hand the caller the wrong table.
    EXPECT_THROW(_import_package(package, "По месяцам"), WorkbookError);
}

// Tests that write files get a data root through this fixture. It needs a suite name of its own,
// because GoogleTest does not let TEST and TEST_F share one.
class XlsxFileTest : public test_support::DataRootTest
{
};

TEST_F(XlsxFileTest, ExportCreatesFolderReplacesFileAndReadsBack)
{
    const QString path = QDir(m_root->base()).filePath("new/folder/book.xlsx");
    test_support::write_file(path, "old content");
    // Covers markup, a float, integers, a null and blanks. The second row starts with an empty
    // cell, so the later values must still land under their own headers.
    const QList<CellRow> rows = {{"a<b>", 1500.0, 3, QVariant()}, {"", 0.15, -1, "  "}};
    EXPECT_EQ(export_xlsx(path, {"Текст", "Число", "Целое", "Пусто"}, rows), path);
    // Without a given sheet name the writer uses "Лист1". Opening the file as a package also shows
    // that the old content was replaced.
    EXPECT_EQ(member(test_support::read_file(path), "xl/workbook.xml").count("name=\"Лист1\""), 1);
    const QList<SheetRecord> records = import_xlsx(path);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0],
              SheetRecord({{"текст", "a<b>"}, {"число", "1500.0"}, {"целое", "3"}, {"пусто", ""}}));
    // Values come back as text, and the two blanks in the last column are kept, not trimmed like a
    // header.
    EXPECT_EQ(records[1], SheetRecord({{"текст", ""}, {"число", "0.15"}, {"целое", "-1"}, {"пусто", "  "}}));
}

TEST_F(XlsxFileTest, ExportIntoAFileAsFolderRaises)
{
    // A plain file in the folder's place makes creating the folder fail, which must surface as an
    // exception.
    const QString blocker = QDir(m_root->base()).filePath("blocker");
    test_support::write_file(blocker, "x");
    EXPECT_THROW(export_xlsx(blocker + "/book.xlsx", {"A"}, {}), std::runtime_error);
}

} // namespace
