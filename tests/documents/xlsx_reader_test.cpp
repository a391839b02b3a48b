/*
 * Tests the .xlsx reader on workbooks put together in memory, so that layouts the program's own
 * export would not produce can be tried. Small helpers write the XML parts and book() zips them
 * into a one-sheet package, which _import_package turns into records keyed by the normalised
 * headers of the first row. Later tests feed in damaged, hostile or oversized packages and compare
 * the text of the WorkbookError. A few call the header, sheet lookup and package reading steps
 * directly.
 */
#include "documents/excel_export.h"
#include "documents/zip_package.h"
#include "tests/documents/zip_fixture.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using namespace excel_export;

const QString MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QString REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Has to stay below REL_NS: objects at namespace scope in one file are initialised in the order
// they are defined.
const QString WORKSHEET_TYPE = REL_NS + "/worksheet";

// Binds the r prefix to the relationships namespace, without which an r:id attribute in the given
// sheets would not be well-formed for a namespace-aware parser. The argument goes in as raw
// markup, as in the helpers below, so callers can also pass broken XML.
QString workbook_xml(const QString& sheets)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + MAIN_NS + "\" xmlns:r=\"" +
           REL_NS + "\"><sheets>" + sheets + "</sheets></workbook>";
}

QString rels_xml(const QString& relationships)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           relationships + "</Relationships>";
}

// The target is written as given, which lets tests try relative and absolute paths. The type
// matters as much as the id: the sheet lookup turns down a relationship of another type.
QString worksheet_rel(const QString& id, const QString& target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + WORKSHEET_TYPE + "\" Target=\"" + target + "\"/>";
}

QString sheet_xml(const QString& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" + MAIN_NS + "\"><sheetData>" +
           rows + "</sheetData></worksheet>";
}

// Uses an inline string, so a sheet made of these cells needs no shared strings part. The text is
// not escaped: a caller must escape & and < itself or mean them as markup.
QString text_cell(const QString& reference, const QString& text)
{
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// Meant for the header: each reference ends in row 1, and columns count from 1, so the first text
// gets A1 and the second B1.
QString text_row(const QStringList& texts)
{
    QString row = "<row>";
    for (qsizetype index = 0; index < texts.size(); ++index) {
        row += text_cell(_col(static_cast<int>(index + 1)) + "1", texts.at(index));
    }
    return row + "</row>";
}

// A one-sheet workbook as another program might lay it out, plus any extra members.
QByteArray book(const QString& sheet, const QString& shared = QString(),
                const zip_fixture::Members& extra = {}, bool stored = false)
{
    zip_fixture::Members members = {
        {"xl/workbook.xml", workbook_xml("<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>").toUtf8()},
        {"xl/_rels/workbook.xml.rels", rels_xml(worksheet_rel("rId1", "worksheets/sheet1.xml")).toUtf8()},
        {"xl/worksheets/sheet1.xml", sheet.toUtf8()},
    };
    // Tests for null, not for empty: a default QString leaves the shared strings part out of the
    // package altogether, which is legal for a sheet without shared texts.
    if (!shared.isNull()) {
        members.append({"xl/sharedStrings.xml", shared.toUtf8()});
    }
    members.append(extra);
    // With stored set, the members are not compressed, so their text can be found and altered in
    // the package bytes.
    return zip_fixture::build(members, stored);
}

// Returns the message of the refusal, or a null string when the import succeeds. Callers look for
// a piece of text in the result, so an import that wrongly succeeds fails their check. An
// exception of another type is not caught here and fails the test.
QString import_error(const QByteArray& package)
{
    try {
        _import_package(package);
    } catch (const WorkbookError& error) {
        return QString::fromStdString(error.what());
    }
    return QString();
}

// Russian and English names lead to one key, whatever the case and the blanks around them; "Ед."
// is known with and without its dot. An unknown header is not refused: it is only trimmed and put
// in lower case, so " Цена, руб " becomes "цена, руб".
TEST(XlsxReader, HeaderNormalisation)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Код", "code"},
        {"КОД", "code"},
        {" Code ", "code"},
        {"Название", "name"},
        {"name", "name"},
        {"Раздел", "category"},
        {"Category", "category"},
        {" Значение ", "value"},
        {"VALUE", "value"},
        {"Тип", "value_type"},
        {"type", "value_type"},
        {"Ед.", "unit"},
        {"ед", "unit"},
        {"Unit", "unit"},
        {"Примечание", "note"},
        {"Note", "note"},
        {" Цена, руб ", "цена, руб"},
        {"", ""},
    };
    for (const auto& [header, key] : cases) {
        SCOPED_TRACE(header);
        EXPECT_EQ(_normalize_header(QString::fromUtf8(header)), QString::fromUtf8(key));
    }
}

TEST(XlsxReader, HeaderVariantsBecomeKeys)
{
    const std::pair<QStringList, QStringList> cases[] = {
        {{"КОД", " Значение ", "Примечание"}, {"code", "value", "note"}},
        {{"Code", "Value"}, {"code", "value"}},
    };
    for (const auto& [headers, keys] : cases) {
        SCOPED_TRACE(headers.join('|').toStdString());
        // The two data cells sit under the first two headers of either case. "Примечание" has no
        // cell here, yet its key is still expected in the record.
        const QString data = "<row>" + text_cell("A2", "direct_a4") + text_cell("B2", "1500") + "</row>";
        const QList<SheetRecord> records = _import_package(book(sheet_xml(text_row(headers) + data)));
        ASSERT_EQ(records.size(), 1);
        // keys() of a record comes sorted, so the expected list is sorted too: code, value, note
        // turns into code, note, value.
        QStringList sorted = keys;
        sorted.sort();
        EXPECT_EQ(records[0].keys(), sorted);
        EXPECT_EQ(records[0].value("code").toString(), "direct_a4");
        EXPECT_EQ(records[0].value("value").toString(), "1500");
    }
}

TEST(XlsxReader, RowsGapsAndBlanks)
{
    // Row 2 has no C2, so the text of D2 must land under the fourth header and not slide into X.
    // Cells without references take the columns in turn, starting from A. The jump from row 4 to
    // row 10 must not create records for the numbers between, and the last row shows that
    // references in lower case count as well.
    const QString rows =
        text_row({"Код", "Значение", "X", "Примечание"}) + "<row r=\"2\">" + text_cell("A2", "a") +
        text_cell("B2", "1") + text_cell("D2", "n") + "</row>" + "<row r=\"3\">" + text_cell("A3", "  ") +
        text_cell("C3", "") + "</row>" +                                                // blank: not a record
        "<row r=\"4\"/>" +                                                              // empty: not a record
        "<row r=\"10\"><c t=\"inlineStr\"><is><t>b</t></is></c><c><v>2</v></c></row>" + // no references
        "<row>" + text_cell("A11", "c") + text_cell("D11", "d") + text_cell("B11", "late") + "</row>" +
        "<row>" + text_cell("a12", " e ") + text_cell("b12", "5") + "</row>";
    const QList<SheetRecord> records = _import_package(book(sheet_xml(rows)));
    const QList<SheetRecord> expected = {
        {{"code", "a"}, {"value", "1"}, {"x", ""}, {"note", "n"}},
        {{"code", "b"}, {"value", "2"}, {"x", ""}, {"note", ""}},
        // B after D goes to the next free column (E), beyond the header: dropped.
        {{"code", "c"}, {"value", ""}, {"x", ""}, {"note", "d"}},
        // Texts are not trimmed; a short row is padded with empty texts.
        {{"code", " e "}, {"value", "5"}, {"x", ""}, {"note", ""}},
    };
    EXPECT_EQ(records, expected);
}

TEST(XlsxReader, CellTypesAndSharedStrings)
{
    // Cells refer to these entries by position from 0. Entry 1 is split into two formatted runs
    // that must be joined to "Значение", or the second header would not be recognised. Entry 2
    // checks that escapes are decoded, and entry 3 is an empty text.
    const QString shared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + MAIN_NS +
        "\" count=\"4\" uniqueCount=\"4\">"
        "<si><t>Код</t></si>"
        "<si><r><rPr><b/><sz val=\"11\"/></rPr><t>Зна</t></r><r><t xml:space=\"preserve\">чение</t></r></si>"
        "<si><t>a&amp;b &lt;c&gt;</t></si>"
        "<si><t/></si>"
        "</sst>";
    const QString header = "<row><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    struct Case
    {
        const char* name;
        const char* cell; // the B2 cell
        const char* text;
    };
    // The table has entries 0 to 3, so index 9 and the index "x" point at nothing and give an
    // empty text instead of an error. Numbers, booleans and error values keep the text of their v
    // element, and a formula cell gives its stored result, not the formula.
    const Case cases[] = {
        {"shared", "<c r=\"B2\" t=\"s\"><v>2</v></c>", "a&b <c>"},
        {"shared empty", "<c r=\"B2\" t=\"s\"><v>3</v></c>", ""},
        {"shared out of range", "<c r=\"B2\" t=\"s\"><v>9</v></c>", ""},
        {"shared not an index", "<c r=\"B2\" t=\"s\"><v>x</v></c>", ""},
        {"number", "<c r=\"B2\" s=\"3\"><v>1500</v></c>", "1500"},
        {"fraction", "<c r=\"B2\" t=\"n\"><v>0.15</v></c>", "0.15"},
        {"boolean", "<c r=\"B2\" t=\"b\"><v>1</v></c>", "1"},
        {"formula result", "<c r=\"B2\" t=\"str\"><f>A2&amp;\"x\"</f><v>Итого</v></c>", "Итого"},
        {"error", "<c r=\"B2\" t=\"e\"><v>#N/A</v></c>", "#N/A"},
        {"no value", "<c r=\"B2\" s=\"1\"/>", ""},
        {"inline rich text", "<c r=\"B2\" t=\"inlineStr\"><is><r><t>про</t></r><r><t>бел </t></r></is></c>",
         "пробел "},
        {"CDATA", "<c r=\"B2\"><v><![CDATA[42]]></v></c>", "42"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A2 always holds a text, because a row with nothing but blanks is not a record: without
        // it the cases with an empty B2 would return no records at all.
        const QString data = "<row>" + text_cell("A2", "k") + QString::fromUtf8(row.cell) + "</row>";
        const QList<SheetRecord> records = _import_package(book(sheet_xml(header + data), shared));
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0], SheetRecord({{"code", "k"}, {"value", QString::fromUtf8(row.text)}}));
    }
}

TEST(XlsxReader, HiddenFirstSheetIsRead)
{
    // Both sheets have the same shape and differ only in their text, so the record shows which one
    // was read.
    const QString hidden = sheet_xml(text_row({"Код"}) + "<row>" + text_cell("A2", "from hidden") + "</row>");
    const QString visible =
        sheet_xml(text_row({"Код"}) + "<row>" + text_cell("A2", "from visible") + "</row>");
    // The first sheet is the first sheet element in the workbook part. Everything else here points
    // to the visible one: it has the lower sheetId, the lower relationship id, the first
    // relationship and the first place in the archive. The hidden state must not make the reader
    // pass over a sheet.
    const QByteArray package = zip_fixture::build({
        {"xl/workbook.xml",
         workbook_xml("<sheet name=\"Скрытый\" sheetId=\"2\" state=\"hidden\" r:id=\"rId7\"/>"
                      "<sheet name=\"Видимый\" sheetId=\"1\" r:id=\"rId1\"/>")
             .toUtf8()},
        {"xl/_rels/workbook.xml.rels", rels_xml(worksheet_rel("rId1", "worksheets/sheet1.xml") +
                                                worksheet_rel("rId7", "/xl/worksheets/sheet2.xml"))
                                           .toUtf8()},
        {"xl/worksheets/sheet1.xml", visible.toUtf8()},
        {"xl/worksheets/sheet2.xml", hidden.toUtf8()},
    });
    const QList<SheetRecord> records = _import_package(package);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].value("code").toString(), "from hidden");
}

// Laid out the way a desktop spreadsheet program saves a price list: shared strings,
// styles, theme, document properties, a dimension, sheet views, column widths, merges.
TEST(XlsxReader, WorkbookOfAnotherProgram)
{
    // The reader does not depend on this part: the packages from book() have none and are still
    // read.
    const QString content_types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/theme/theme1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
        "</Types>";
    // Both sheets are visible and "Прайс" is listed first, so rId1 is the one to follow. The
    // views, defined names and calculation settings around the list must not disturb the lookup.
    const QString workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<workbook xmlns=\"" +
        MAIN_NS + "\" xmlns:r=\"" + REL_NS +
        "\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x15\" "
        "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
        "<fileVersion appName=\"xl\" lastEdited=\"7\" lowestEdited=\"7\" rupBuild=\"27328\"/>"
        "<workbookPr defaultThemeVersion=\"166925\"/>"
        "<bookViews><workbookView xWindow=\"0\" yWindow=\"0\" windowWidth=\"28800\" "
        "windowHeight=\"12300\"/></bookViews>"
        "<sheets><sheet name=\"Прайс\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Лист2\" sheetId=\"2\" "
        "r:id=\"rId2\"/></sheets>"
        "<definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" "
        "hidden=\"1\">Прайс!$A$1:$D$3</definedName></definedNames>"
        "<calcPr calcId=\"191029\"/></workbook>";
    // The order is shuffled: a theme comes first, and the relationship of the second sheet stands
    // before that of the first. Taking the first worksheet relationship, without looking up the
    // id, would open sheet2.
    const QString rels = rels_xml(
        "<Relationship Id=\"rId3\" Type=\"" + REL_NS + "/theme\" Target=\"theme/theme1.xml\"/>" +
        worksheet_rel("rId2", "worksheets/sheet2.xml") + worksheet_rel("rId1", "worksheets/sheet1.xml") +
        "<Relationship Id=\"rId5\" Type=\"" + REL_NS +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"" +
        REL_NS + "/styles\" Target=\"styles.xml\"/>");
    // The last entry, number 6, is a rich text: "до" and " 10 шт." must join to "до 10 шт." with
    // the leading space of the second run kept. The font properties and the phonetic element add
    // nothing to the text.
    const QString shared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<sst xmlns=\"" +
        MAIN_NS +
        "\" count=\"9\" uniqueCount=\"7\">"
        "<si><t>Код</t></si><si><t>Название</t></si><si><t>Значение</t></si><si><t>Примечание</t></si>"
        "<si><t>direct_a4</t></si><si><t>Печать А4</t></si>"
        "<si><r><rPr><b/><sz val=\"11\"/><color theme=\"1\"/><rFont val=\"Calibri\"/><family val=\"2\"/>"
        "<charset val=\"204\"/><scheme val=\"minor\"/></rPr><t>до</t></r><r><rPr><sz val=\"11\"/></rPr>"
        "<t xml:space=\"preserve\"> 10 шт.</t></r><phoneticPr fontId=\"1\"/></si>"
        "</sst>";
    // The rows are surrounded by elements the reader has to pass over. In row 3, A3 and B3 carry
    // only a style and D3 is absent, but C3 holds the stored formula result 3501, which is twice
    // 1750.5. That one value is enough to make the row a record.
    const QString sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<worksheet xmlns=\"" +
        MAIN_NS + "\" xmlns:r=\"" + REL_NS +
        "\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x14ac\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
        "<sheetPr filterMode=\"false\"><pageSetUpPr fitToPage=\"false\"/></sheetPr>"
        "<dimension ref=\"A1:D3\"/>"
        "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
        "activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" activeCell=\"C3\" "
        "sqref=\"C3\"/>"
        "</sheetView></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"
        "<cols><col min=\"1\" max=\"1\" width=\"24.7109375\" customWidth=\"1\"/></cols>"
        "<sheetData>"
        "<row r=\"1\" spans=\"1:4\" s=\"1\" customFormat=\"1\" x14ac:dyDescent=\"0.25\">"
        "<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" s=\"1\" t=\"s\"><v>2</v></c><c r=\"D1\" s=\"1\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"2\" spans=\"1:4\" x14ac:dyDescent=\"0.25\">"
        "<c r=\"A2\" t=\"s\"><v>4</v></c><c r=\"B2\" t=\"s\"><v>5</v></c><c r=\"C2\" "
        "s=\"2\"><v>1750.5</v></c>"
        "<c r=\"D2\" t=\"s\"><v>6</v></c></row>"
        "<row r=\"3\" spans=\"1:4\"><c r=\"A3\" s=\"3\"/><c r=\"B3\" s=\"3\"/><c r=\"C3\" "
        "s=\"3\"><f>C2*2</f><v>3501</v></c></row>"
        "</sheetData>"
        "<autoFilter ref=\"A1:D3\"/><mergeCells count=\"1\"><mergeCell ref=\"E1:F1\"/></mergeCells>"
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
        "<pageSetup paperSize=\"9\" orientation=\"portrait\" r:id=\"rId1\"/>"
        "</worksheet>";
    // The number format here has two decimals and a currency sign, but the import is expected to
    // return the cell's own text, 1750.5.
    const QString styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<styleSheet xmlns=\"" + MAIN_NS +
        "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\\ "
        "&quot;₽&quot;\"/></numFmts>"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts></styleSheet>";
    // sheet2 lies before sheet1 in the archive and holds the text "wrong", so picking a sheet by
    // its place in the archive would show in the result.
    const QByteArray package = zip_fixture::build({
        {"[Content_Types].xml", content_types.toUtf8()},
        {"_rels/.rels", rels_xml("<Relationship Id=\"rId1\" Type=\"" + REL_NS +
                                 "/officeDocument\" Target=\"xl/workbook.xml\"/>")
                            .toUtf8()},
        {"docProps/core.xml",
         "<?xml version=\"1.0\"?><cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\"/>"},
        {"xl/workbook.xml", workbook.toUtf8()},
        {"xl/_rels/workbook.xml.rels", rels.toUtf8()},
        {"xl/theme/theme1.xml",
         "<?xml version=\"1.0\"?><a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "name=\"Office\"/>"},
        {"xl/worksheets/sheet2.xml",
         sheet_xml(text_row({"Код"}) + "<row>" + text_cell("A2", "wrong") + "</row>").toUtf8()},
        {"xl/worksheets/sheet1.xml", sheet.toUtf8()},
        {"xl/sharedStrings.xml", shared.toUtf8()},
        {"xl/styles.xml", styles.toUtf8()},
    });
    const QList<SheetRecord> records = _import_package(package);
    // The second record has an empty code and is still returned: the reader does not judge whether
    // a row makes sense as a price rule.
    const QList<SheetRecord> expected = {
        {{"code", "direct_a4"}, {"name", "Печать А4"}, {"value", "1750.5"}, {"note", "до 10 шт."}},
        {{"code", ""}, {"name", ""}, {"value", "3501"}, {"note", ""}},
    };
    EXPECT_EQ(records, expected);
}

TEST(XlsxReader, ElementsMatchedInAnyNamespace)
{
    // Elements must be recognised by their local names, since the same workbook can come with the
    // strict namespace and a prefix on each element.
    const QString strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    const QString sheet = "<x:worksheet xmlns:x=\"" + strict +
                          "\"><x:sheetData><x:row>"
                          "<x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>Код</x:t></x:is></x:c></x:row>"
                          "<x:row><x:c r=\"A2\"><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>";
    // These cells have no references either, so the header and the 7 meet in column A by order
    // alone.
    const QString no_namespace = "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>Код</t></is></c></row>"
                                 "<row><c><v>7</v></c></row></sheetData></worksheet>";
    for (const QString& xml : {sheet, no_namespace}) {
        const QList<SheetRecord> records = _import_package(book(xml));
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].value("code").toString(), "7");
    }
}

TEST(XlsxReader, FirstSheetLookup)
{
    // Covers three ways to write a target: relative to xl/, from the package root with a leading
    // slash, and already starting with xl/. The fourth entry has a valid id but is not a
    // worksheet.
    const QString rels = rels_xml(
        worksheet_rel("rId1", "worksheets/sheet1.xml") + worksheet_rel("rId2", "/xl/worksheets/abs.xml") +
        worksheet_rel("rId3", "xl/worksheets/full.xml") + "<Relationship Id=\"rId4\" Type=\"" + REL_NS +
        "/styles\" Target=\"styles.xml\"/>");
    struct Case
    {
        const char* name;
        QString sheets;
        const char* result; // member name, or the error text
    };
    // A target that already begins with xl/ must not get the folder twice. The plain id attribute
    // does not count, because only the one in the relationships namespace links a sheet to its
    // part. An empty list of sheets has its own message, while the three failed links share
    // another.
    const Case cases[] = {
        {"relative", "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/>", "xl/worksheets/sheet1.xml"},
        {"absolute", "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId2\"/>", "xl/worksheets/abs.xml"},
        {"already under xl", "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId3\"/>", "xl/worksheets/full.xml"},
        {"no sheet", "", "В книге Excel не найден лист."},
        {"no relationship attribute", "<sheet name=\"A\" sheetId=\"1\" id=\"rId1\"/>",
         "Не удалось найти первый лист Excel."},
        {"relationship of another type", "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId4\"/>",
         "Не удалось найти первый лист Excel."},
        {"unknown relationship", "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId9\"/>",
         "Не удалось найти первый лист Excel."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QString result;
        try {
            // The lookup sees only the two XML parts, so it returns a member name without knowing
            // whether the archive holds it. Name and error text go into one variable, so a single
            // comparison serves both outcomes.
            result = _first_sheet_name(workbook_xml(row.sheets).toUtf8(), rels.toUtf8());
        } catch (const WorkbookError& error) {
            result = QString::fromStdString(error.what());
        }
        EXPECT_EQ(result, QString::fromUtf8(row.result));
    }
}

TEST(XlsxReader, EmptySheets)
{
    // A sheet without rows and a sheet with only a header are both valid and give no records, not
    // an error.
    EXPECT_TRUE(_import_package(book(sheet_xml(""))).isEmpty());
    EXPECT_TRUE(_import_package(book(sheet_xml(text_row({"Код", "Значение"})))).isEmpty());
}

TEST(XlsxReader, BrokenWorkbooksRaiseReadableErrors)
{
    const QString header = text_row({"Код"});
    struct Case
    {
        const char* name;
        QByteArray package;
        const char* message_part;
    };
    // The first package starts with a zip signature but has no archive behind it. The one without
    // relationships lists no sheet either, and the expected message shows that the absent part is
    // reported before the empty list. The broken shared strings are refused although no cell
    // refers to them, so that part is parsed whenever it is present.
    const Case cases[] = {
        {"not a zip", QByteArray("PK\x03\x04 this is no archive"), "Файл не является книгой Excel"},
        {"missing sheet member",
         zip_fixture::build(
             {{"xl/workbook.xml", workbook_xml("<sheet r:id=\"rId1\"/>").toUtf8()},
              {"xl/_rels/workbook.xml.rels", rels_xml(worksheet_rel("rId1", "ws/a.xml")).toUtf8()}}),
         "нет части «xl/ws/a.xml»"},
        {"missing relationships", zip_fixture::build({{"xl/workbook.xml", workbook_xml("").toUtf8()}}),
         "нет части «xl/_rels/workbook.xml.rels»"},
        {"malformed sheet", book(sheet_xml(header + "<row><c><v>1</c></row>")), "не является корректным XML"},
        {"malformed shared strings", book(sheet_xml(header), "<sst><si><t>x</si></sst>"),
         "«xl/sharedStrings.xml» файла Excel не является корректным XML"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The second import, which supplies the text for the report, runs only when the check
        // fails.
        EXPECT_TRUE(import_error(row.package).contains(QString::fromUtf8(row.message_part)))
            << import_error(row.package).toStdString();
    }
}

TEST(XlsxReader, DeclarationsAndEntitiesAreRefused)
{
    // Nested entities: a is 10 letters, b is ten times a, and c is eight times b, so the cell
    // would grow to just 800 letters. That is far below any size limit, so the refusal must come
    // from the declaration itself.
    const QString laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<worksheet xmlns=\"" +
        MAIN_NS +
        "\"><sheetData><row><c t=\"inlineStr\"><is><t>&c;</t>"
        "</is></c></row></sheetData></worksheet>";
    // Here the declaration sits in the shared strings and names a local file. The sheet beside it
    // is valid and uses no shared text, so the error can only come from this part.
    const QString external =
        "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
        "<sst xmlns=\"" +
        MAIN_NS + "\"><si><t>&secret;</t></si></sst>";
    // With no DTD the entity is simply unknown. XML predefines just five names, so this counts as
    // malformed XML and gets that message instead.
    const QString undeclared = sheet_xml("<row><c t=\"inlineStr\"><is><t>&secret;</t></is></c></row>");
    EXPECT_TRUE(import_error(book(laughs)).contains("DTD"));
    EXPECT_TRUE(import_error(book(sheet_xml(text_row({"Код"})), external)).contains("DTD"));
    EXPECT_TRUE(import_error(book(undeclared)).contains("не является корректным XML"));
}

TEST(XlsxReader, CorruptMemberRefusedByChecksum)
{
    const QString sheet = sheet_xml(text_row({"Код"}) + "<row>" + text_cell("A2", "CHECKSUMMED") + "</row>");
    // The member is stored uncompressed so that the word can be found in the package bytes.
    QByteArray package = book(sheet, QString(), {}, true);
    // The untouched package must import first, so that the later failure can be put down to the
    // changed byte.
    ASSERT_EQ(_import_package(package).size(), 1);
    // Overwriting one letter keeps the length, the zip offsets and the XML intact. The sheet would
    // still parse, and only the checksum can tell that it has changed.
    const qsizetype at = package.indexOf("CHECKSUMMED");
    ASSERT_GE(at, 0);
    package[at] = 'X';
    EXPECT_TRUE(import_error(package).contains("контрольная сумма не совпадает"));
}

TEST(XlsxReader, InflationLimits)
{
    // About 65 KB on disk, 65 MiB once inflated.
    const QString padded =
        sheet_xml(text_row({"Код"}))
            .replace("</worksheet>", QString(qsizetype(65) * 1024 * 1024, ' ') + "</worksheet>");
    // The padding is blanks before the closing tag, so the XML stays well-formed and its size, 65
    // MiB against a limit of 64, is the only reason to refuse it.
    const QByteArray bomb = book(padded);
    EXPECT_LT(bomb.size(), 1024 * 1024);
    EXPECT_TRUE(
        import_error(bomb).contains("«xl/worksheets/sheet1.xml» файла Excel после распаковки больше 64 МБ"));

    // The package total, with the limits narrowed so the test stays small.
    const QByteArray part(600, 'x');
    const QByteArray package = zip_fixture::build({{"a", part}, {"b", part}, {"c", part}});
    // The first limit is for one member, the second for all that this reader has unpacked. Each
    // part of 600 bytes fits into 1000, and the running total goes 600, 1200, 1800, so the third
    // read passes 1500 and must throw.
    PackageReader reader(package, 1000, 1500);
    EXPECT_EQ(reader.read("a"), part);
    EXPECT_EQ(reader.read("b"), part);
    try {
        reader.read("c");
        ADD_FAILURE() << "the third member passed the package limit";
    } catch (const WorkbookError& error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).startsWith("Файл Excel после распаковки больше"));
    }
    // The other way round: the total of 10000 leaves plenty of room, but 600 bytes exceed the 500
    // allowed for one member, so the very first read throws.
    PackageReader narrow(package, 500, 10000);
    EXPECT_THROW(narrow.read("a"), WorkbookError);
}

TEST(XlsxReader, SheetSizeLimits)
{
    QString rows = text_row({"Код"});
    // Each "<row/>" takes 6 characters, so 7 for each row is more than enough and the string does
    // not have to grow again in the loop.
    rows.reserve(rows.size() + qsizetype(7) * 1000001);
    // With the header this makes 1000001 rows, one over the limit. Empty rows give no records but
    // still count, or a sheet of nothing but empty rows could go on without end.
    for (int index = 0; index < 1000000; ++index) {
        rows += "<row/>";
    }
    EXPECT_TRUE(import_error(book(sheet_xml(rows))).contains("больше 1000000 строк"));

    // XFD is column 24 * 676 + 6 * 26 + 4 = 16384, the last one an .xlsx sheet can have. Its text
    // lies far beyond the single header, yet it makes the row non-blank, so one record is
    // expected.
    const QString edge = text_row({"Код"}) + "<row>" + text_cell("XFD2", "far") + "</row>";
    EXPECT_EQ(_import_package(book(sheet_xml(edge))).size(), 1);
    // XFE is column 16385, one past the end, and must be refused with an error, not dropped like a
    // cell that merely lies beyond the header.
    const QString beyond = text_row({"Код"}) + "<row>" + text_cell("XFE2", "too far") + "</row>";
    EXPECT_TRUE(import_error(book(sheet_xml(beyond))).contains("XFD"));
}

} // namespace
