/*
 * Tests the import of upload workbooks through TransIn into the fixture's database. The tests
 * cover a round trip through the export, replacement of projects by enterprise and project name,
 * columns matched by header name, how cells are stored, derived columns, and the import of several
 * files. Most tests also check refusals: a broken or oversized file, a figure that is no finite
 * number, or a disk that fills. After any refusal the database hash and the rows must be the same
 * as before. The helpers write the workbooks, either from header and row values or as raw sheet
 * XML.
 */
#include "ExchangeFixture.h"
#include "exchange/SampleProjects.h"
#include "exchange/UploadFile.h"
#include "exchange/UploadImport.h"
#include "RawWorkbook.h"
#include "sheets/CellReference.h"
#include "store/Database.h"
#include "store/Error.h"
#include "store/ProjectColumns.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

using namespace granwise;
using namespace granwise::test;
using namespace Qt::StringLiterals;

namespace {

class UploadImportTest : public ExchangeTest {
protected:
    // Runs TransIn with a fresh RecordingProgress and returns its ImportResult. Any exception
    // passes through to the caller.
    ImportResult import(const QString &path)
    {
        RecordingProgress progress;
        return TransIn(db->path(), path, progress);
    }
    // Returns the text of the Error the import throws, or an empty string when the import
    // succeeds. Exceptions of other types pass through.
    QString importError(const QString &path)
    {
        try {
            import(path);
        } catch (const Error &e) {
            return e.text();
        }
        return {};
    }
    // Writes a workbook of count generated projects from the upload template, fixed by the seed so
    // reruns match, and returns its path.
    QString sampleFile(const QString &name, int count, quint64 seed = 7)
    {
        RecordingProgress progress;
        writeSampleWorkbook(db->path(), uploadTemplatePath(db->locations()), file(name), count, seed, progress);
        return file(name);
    }
    // Reads one column of every stored row, by the column's place in uploadColumnNames(), which is
    // the order of tableRows() rows.
    QStringList column(const QString &name) const
    {
        const int k = int(uploadColumnNames().indexOf(name));
        QStringList values;
        for (const QStringList &row : tableRows())
            values << row.at(k);
        return values;
    }
};

// Row 1 of an upload file, as raw sheet XML.
std::string rawHeader()
{
    // Builds sheet row 1 from the upload header, for the tests that write the rest of the sheet as
    // raw XML.
    QVector<QVariant> names;
    for (const QString &name : uploadHeader())
        names << name;
    return rawRow(1, names);
}

} // namespace

// 60 sample projects plus one added by hand make 61 rows. The added one has an empty loan figure
// and a postal code with a leading zero, which must survive the export and the import.
TEST_F(UploadImportTest, ExportThenImportIntoAnEmptyDatabaseGivesTheSameRows)
{
    import(sampleFile(u"sample.xlsx"_s, 60));
    addProject(u"企业"_s, u"空值"_s, {{u"总_银行贷款"_s, QVariant()}, {u"邮政编码"_s, u"010010"_s}});
    const QVector<QStringList> original = tableRows();
    ASSERT_EQ(original.size(), 61);
    RecordingProgress progress;
    const QString exported = file(u"exported.xlsx"_s);
    makeUploadWorkbook(db->path(), uploadTemplatePath(db->locations()), exported, progress);

    {
        Connection connection(db->path());
        // Empties the table so that the import goes into an empty database and can replace
        // nothing.
        connection.execute(u"delete from TZ_XIANGMU"_s);
    }
    const ImportResult result = import(exported);
    EXPECT_EQ(result.rowsAdded, 61);
    EXPECT_EQ(result.projectsReplaced, 0);
    EXPECT_EQ(tableRows(), original);

    // Importing the same file again replaces every project by its copy: nothing changes.
    const ImportResult again = import(exported);
    EXPECT_EQ(again.rowsAdded, 61);
    // Every key in the file is now in the table, so all 61 count as replaced, and the rows come
    // back unchanged.
    EXPECT_EQ(again.projectsReplaced, 61);
    EXPECT_EQ(tableRows(), original);
}

TEST_F(UploadImportTest, ReplacesProjectsByEnterpriseAndProjectName)
{
    addProject(u"甲企业"_s, u"一号库"_s, {{u"总_建筑安装工程"_s, 1.0}});
    addProject(u"乙企业"_s, u"一号库"_s, {{u"总_建筑安装工程"_s, 2.0}}); // same project, other enterprise
    addProject(u"丙企业"_s, u"三号库"_s, {{u"总_建筑安装工程"_s, 3.0}});
    addProject(u"丙企业"_s, u"三号库"_s, {{u"总_建筑安装工程"_s, 4.0}}); // a key held twice
    const QString path = file(u"in.xlsx"_s);
    writeWorkbook(path, u"数据信息"_s, uploadHeader(),
                  {uploadRow(u"甲企业"_s, u"一号库"_s, {{u"总_建筑安装工程"_s, 10.0}}),
                   uploadRow(u"丙企业"_s, u"三号库"_s, {{u"总_建筑安装工程"_s, 30.0}}),
                   uploadRow(u"丙企业"_s, u"三号库"_s, {{u"总_建筑安装工程"_s, 31.0}}), // two file rows, one key
                   uploadRow(u"丁企业"_s, u"四号库"_s, {{u"总_建筑安装工程"_s, 40.0}})});

    // Expected result: 甲/一号库 loses its one row, and 丙/三号库 loses both of its rows. 乙 has a
    // different enterprise, so it stays. All four file rows go in, including both rows for 丙, and
    // the replaced keys count once each: 2.
    const ImportResult result = import(path);

    EXPECT_EQ(result.rowsAdded, 4);
    EXPECT_EQ(result.projectsReplaced, 2);
    // The untouched 乙 row comes first and the file's rows follow in file order, so replaced
    // projects are not kept in their old place.
    EXPECT_EQ(column(col::EnterpriseName),
              (QStringList{u"乙企业"_s, u"甲企业"_s, u"丙企业"_s, u"丙企业"_s, u"丁企业"_s}));
    EXPECT_EQ(column(u"总_建筑安装工程"_s), (QStringList{u"2"_s, u"10"_s, u"30"_s, u"31"_s, u"40"_s}));
}

TEST_F(UploadImportTest, ColumnsAreFoundByTheirNamesNotTheirPlace)
{
    const QVector<QVector<QVariant>> rows{
        uploadRow(u"甲企业"_s, u"一号库"_s, {{u"总_其他费用"_s, 2.5}, {u"县"_s, u"某县"_s}}),
        uploadRow(u"乙企业"_s, u"二号库"_s, {{u"完成_仓储信息"_s, 7.0}})};
    writeWorkbook(file(u"plain.xlsx"_s), u"数据信息"_s, uploadHeader(), rows);
    import(file(u"plain.xlsx"_s));
    // The rows from the file with the plain layout are the reference for the shuffled file.
    const QVector<QStringList> expected = tableRows();
    {
        Connection connection(db->path());
        connection.execute(u"delete from TZ_XIANGMU"_s);
    }

    // Reversed columns, an "id" column and a column of notes in between.
    QStringList header = uploadHeader();
    std::reverse(header.begin(), header.end());
    // The rows below get the same reversal and insertions at the same places, so each value stays
    // under its header.
    header.insert(3, u"id"_s);
    header.insert(10, u"备注"_s);
    QVector<QVector<QVariant>> shuffled;
    for (QVector<QVariant> row : rows) {
        std::reverse(row.begin(), row.end());
        row.insert(3, 99);
        row.insert(10, u"随便写的"_s);
        shuffled << row;
    }
    writeWorkbook(file(u"shuffled.xlsx"_s), u"数据信息"_s, header, shuffled);
    import(file(u"shuffled.xlsx"_s));
    // The result matches the reference, so neither the extra id value 99 nor the notes column
    // changes the stored rows.
    EXPECT_EQ(tableRows(), expected);
}

TEST_F(UploadImportTest, CellsAreStoredAsTheirColumnsWantThem)
{
    const QString path = file(u"cells.xlsx"_s);
    writeWorkbook(path, u"数据信息"_s, uploadHeader(),
                  {uploadRow(u"甲企业"_s, u"一号库"_s,
                             {{col::EnterpriseCode, 123456789.0}, // a number in a text column
                              {u"邮政编码"_s, 100010.0},
                              {u"总_建筑安装工程"_s, u" 12.5 "_s}, // a number written as text
                              {u"总_其他费用"_s, u""_s},        // empty text in a number column
                              {u"总_银行贷款"_s, QVariant()},   // empty cell in a number column
                              {u"批准文号"_s, QVariant()},       // empty cell in a text column
                              {u"可用建设用地"_s, u"-1e3"_s}}),
                   QVector<QVariant>(136), // a row without any value is no project
                   uploadRow(u"乙企业"_s, u"二号库"_s)});
    // The all-empty row in the middle is skipped, so 2 rows are added, not 3.
    EXPECT_EQ(import(path).rowsAdded, 2);
    const QStringList row = tableRows().value(0);
    auto at = [&](const QString &name) { return row.value(uploadColumnNames().indexOf(name)); };
    // A whole number read into a text column is written without a decimal part.
    EXPECT_EQ(at(col::EnterpriseCode), u"123456789"_s);
    EXPECT_EQ(at(u"邮政编码"_s), u"100010"_s);
    // The blanks around a number written as text are dropped, and the value is stored as a real,
    // as checked below.
    EXPECT_EQ(at(u"总_建筑安装工程"_s), u"12.5"_s);
    // Empty text and an empty cell in a number column both become NULL, while an empty cell in a
    // text column becomes empty text.
    EXPECT_EQ(at(u"总_其他费用"_s), u"<null>"_s);
    EXPECT_EQ(at(u"总_银行贷款"_s), u"<null>"_s);
    EXPECT_EQ(at(u"批准文号"_s), u""_s);
    EXPECT_EQ(at(u"可用建设用地"_s), u"-1000"_s);
    Connection connection(db->path());
    EXPECT_EQ(connection.scalar(u"select typeof(总_建筑安装工程) from TZ_XIANGMU limit 1"_s).toString(), u"real"_s);
}

TEST_F(UploadImportTest, ARefusedFileLeavesTheDatabaseAsItWas)
{
    addProject(u"甲企业"_s, u"一号库"_s);
    addProject(u"乙企业"_s, u"二号库"_s);

    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < 30; ++i)
        rows << uploadRow(i == 0 ? u"甲企业"_s : u"企业%1"_s.arg(i), i == 0 ? u"一号库"_s : u"项目%1"_s.arg(i));
    // rows[0] is sheet row 2, because row 1 is the header, so rows[27] is sheet row 29. Row 2 also
    // holds the existing 甲/一号库, so a partial import would change the table.
    rows[27][uploadColumnNames().indexOf(u"总_银行贷款"_s)] = u"十二"_s; // sheet row 29
    writeWorkbook(file(u"text-in-number.xlsx"_s), u"数据信息"_s, uploadHeader(), rows);

    // Broken files: a wrong sheet name, a missing name column, and 省 added a second time at the
    // end so that it clashes with column F.
    writeWorkbook(file(u"wrong-sheet.xlsx"_s), u"Sheet1"_s, uploadHeader(), {uploadRow(u"x"_s, u"y"_s)});
    QStringList withoutName = uploadHeader();
    withoutName[withoutName.indexOf(col::ProjectName)] = u"项目名"_s;
    writeWorkbook(file(u"no-name.xlsx"_s), u"数据信息"_s, withoutName, {uploadRow(u"x"_s, u"y"_s)});
    QStringList twice = uploadHeader();
    twice << col::Province;
    writeWorkbook(file(u"twice.xlsx"_s), u"数据信息"_s, twice, {uploadRow(u"x"_s, u"y"_s)});
    {
        // A QFile opened for writing creates a file of zero bytes.
        QFile(file(u"empty.xlsx"_s)).open(QIODevice::WriteOnly);
        QFile whole(file(u"text-in-number.xlsx"_s));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        QFile cut(file(u"truncated.xlsx"_s));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // The first two thirds of a valid workbook. No exact message is expected for it below,
        // only one that names the file.
        cut.write(bytes.left(bytes.size() * 2 / 3));
    }

    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {u"text-in-number.xlsx"_s, u"第 29 行 AG 列（总_银行贷款）：“十二”不是数字"_s},
        {u"wrong-sheet.xlsx"_s, u"工作簿中没有工作表“数据信息”："_s + file(u"wrong-sheet.xlsx"_s)},
        {u"no-name.xlsx"_s, u"工作表“数据信息”缺少列：项目名称"_s},
        {u"twice.xlsx"_s, u"第 1 行：列名“省”出现了两次（F 列和 EG 列）"_s},
        {u"empty.xlsx"_s, u"工作簿是空文件："_s + file(u"empty.xlsx"_s)},
        {u"truncated.xlsx"_s, {}},
    };
    const QByteArray before = databaseHash();
    const QVector<QStringList> rowsBefore = tableRows();
    for (const auto &c : cases) {
        const QString error = importError(file(c.file));
        if (c.reason.isEmpty())
            EXPECT_TRUE(error.contains(file(c.file))) << error.toStdString();
        else
            EXPECT_EQ(error, c.reason) << c.file.toStdString();
        // Each refusal must leave the file bytes and the rows exactly as they were.
        EXPECT_EQ(databaseHash(), before) << c.file.toStdString();
        EXPECT_EQ(tableRows(), rowsBefore);
    }
}

// The disk fills while the rows go in: the import is refused in Chinese words, the database is
// as it was, and the same file goes in once there is room.
TEST_F(UploadImportTest, ADiskThatFillsDuringTheImportLeavesTheDatabaseAsItWas)
{
    addProject(u"甲企业"_s, u"一号库"_s);
    const QString path = sampleFile(u"many.xlsx"_s, 3000);
    const QByteArray before = databaseHash();
    QString error;
    {
        // Caps file sizes at the database's current size plus 256 KiB, which the 3000 rows exceed,
        // until this scope ends.
        FileSizeLimit diskFull(QFileInfo(db->path()).size() + 256 * 1024);
        error = importError(path);
    }
    // Depending on where the write fails, SQLite reports an I/O error or a full database, and
    // either is accepted.
    EXPECT_TRUE(error == u"数据库错误：磁盘读写出错"_s || error == u"数据库错误：数据库已满或磁盘空间不足"_s)
        << error.toStdString();
    EXPECT_EQ(databaseHash(), before);
    // Once the limit is lifted, the same file imports in full, so the refused attempt left nothing
    // behind.
    EXPECT_EQ(import(path).rowsAdded, 3000);
}

TEST_F(UploadImportTest, SeveralFilesEachInItsOwnTransaction)
{
    addProject(u"甲企业"_s, u"一号库"_s);
    writeWorkbook(file(u"a.xlsx"_s), u"数据信息"_s, uploadHeader(),
                  {uploadRow(u"甲企业"_s, u"一号库"_s), uploadRow(u"乙企业"_s, u"二号库"_s)});
    writeWorkbook(file(u"b.xlsx"_s), u"其他"_s, uploadHeader(), {uploadRow(u"丙企业"_s, u"三号库"_s)});
    writeWorkbook(file(u"c.xlsx"_s), u"数据信息"_s, uploadHeader(), {uploadRow(u"丁企业"_s, u"四号库"_s)});
    // A workbook whose name ends in .XLS, in capitals, is refused as a wrong file type although
    // its content is valid.
    QFile::copy(file(u"c.xlsx"_s), file(u"d.XLS"_s));

    RecordingProgress progress;
    const QVector<ImportOutcome> outcomes = importUploadFileList(
        db->path(), {file(u"a.xlsx"_s), file(u"b.xlsx"_s), file(u"d.XLS"_s), file(u"c.xlsx"_s)}, progress);

    QStringList lines;
    for (const ImportOutcome &o : outcomes)
        lines << importSummaryLine(o);
    // Files are handled in the order given, and one refused file does not stop the ones after it.
    EXPECT_EQ(lines, (QStringList{u"a.xlsx：新增 2 行，替换原有项目 1 个"_s,
                                  u"b.xlsx：未导入。工作簿中没有工作表“数据信息”："_s + file(u"b.xlsx"_s),
                                  u"d.XLS：未导入。文件类型错误，导入取消!"_s,
                                  u"c.xlsx：新增 1 行，替换原有项目 0 个"_s}));
    // a.xlsx replaced 甲 and added 乙, and c.xlsx added 丁. b.xlsx and d.XLS added nothing.
    EXPECT_EQ(column(col::EnterpriseName), (QStringList{u"甲企业"_s, u"乙企业"_s, u"丁企业"_s}));
}

TEST_F(UploadImportTest, ProgressCountsTheSheetRows)
{
    const QString path = sampleFile(u"s.xlsx"_s, 25);
    RecordingProgress progress;
    TransIn(db->path(), path, progress);
    // Both the maximum and the final position count data rows only, without the header row.
    EXPECT_EQ(progress.maximum, 25);
    EXPECT_EQ(progress.position, 25);
    EXPECT_TRUE(progress.finished);
}

TEST_F(UploadImportTest, ALegacyWorkbookIsReadToo)
{
    const ImportResult result = import(fixture(u"exchange/upload-legacy.xls"_s));
    EXPECT_EQ(result.rowsAdded, 2);
    const QVector<QStringList> rows = tableRows();
    ASSERT_EQ(rows.size(), 2);
    auto at = [&](int row, const QString &name) { return rows.at(row).value(uploadColumnNames().indexOf(name)); };
    EXPECT_EQ(at(0, col::EnterpriseName), u"某县粮食储备库"_s);
    EXPECT_EQ(at(0, col::ProjectName), u"一号仓维修"_s);
    // The leading zero of the postal code is kept when read from a legacy workbook.
    EXPECT_EQ(at(0, u"邮政编码"_s), u"010010"_s);
    EXPECT_EQ(at(0, u"总_建筑安装工程"_s), u"120.5"_s);
    EXPECT_EQ(at(0, u"总_其他费用"_s), u"3"_s);
    EXPECT_EQ(at(1, col::ProjectName), u"二号仓新建"_s);
    EXPECT_EQ(at(1, col::EnterpriseCode), u"123456789"_s); // a number cell in a text column
    EXPECT_EQ(at(1, u"总_银行贷款"_s), u"<null>"_s);
}

TEST_F(UploadImportTest, FiguresThatAreNoFiniteNumberAreRefusedWithRowAndColumn)
{
    addProject(u"甲企业"_s, u"一号库"_s);
    // The index in uploadColumnNames() plus one, which is the column number that rawRow takes.
    const int column = int(uploadColumnNames().indexOf(u"总_银行贷款"_s)) + 1; // AG
    const std::string header = rawHeader();
    const struct {
        const char *cell; // the <c> element in AG3
        QString shown;
    } cases[] = {
        {"<c r=\"AG3\"><v>inf</v></c>", u"inf"_s},
        {"<c r=\"AG3\"><v>-Infinity</v></c>", u"-Infinity"_s},
        {"<c r=\"AG3\"><v>1e309</v></c>", u"1e309"_s},
        {"<c r=\"AG3\"><v>1e999</v></c>", u"1e999"_s},
        {"<c r=\"AG3\"><v>NaN</v></c>", u"NaN"_s},
        {"<c r=\"AG3\" t=\"inlineStr\"><is><t>1e309</t></is></c>", u"1e309"_s},
        {"<c r=\"AG3\" t=\"str\"><v>-1e400000</v></c>", u"-1e400000"_s},
    };
    const QByteArray before = databaseHash();
    // The cases cover texts beyond a double's range and non-numbers, in a plain value, an inline
    // string and a formula string. Row 2 is valid, but its insertion must not remain when row 3
    // fails.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        const QString path = file(u"infinite.xlsx"_s);
        writeRawWorkbook(path, u"数据信息"_s,
                         sheetXml(header + rawRow(2, uploadRow(u"乙企业"_s, u"二号库"_s)) +
                                  rawRow(3, uploadRow(u"甲企业"_s, u"一号库"_s), {{column, c.cell}})));
        // The message repeats the cell's text as written.
        EXPECT_EQ(importError(path), u"第 3 行 AG 列（总_银行贷款）：“"_s + c.shown + u"”不是数字"_s);
        EXPECT_EQ(databaseHash(), before);
    }
}

TEST_F(UploadImportTest, AStringTableThatFailsLateRefusesTheFileBeforeItsRows)
{
    addProject(u"甲企业"_s, u"一号库"_s);
    const int column = int(uploadColumnNames().indexOf(u"总_银行贷款"_s)) + 1; // AG
    // 300000 short shared strings, then item 300001 with 40000 characters, more than the 32767 a
    // cell can hold.
    const std::string table = [] {
        std::string items;
        for (int i = 0; i < 300000; ++i)
            items += "<si><t>甲乙丙丁</t></si>";
        return sharedStrings(items + "<si><t>" + std::string(40000, 'x') + "</t></si>");
    }();
    const std::string good = rawRow(2, uploadRow(u"乙企业"_s, u"二号库"_s));
    const struct {
        const char *label;
        std::string rows;
    } cases[] = {
        {"rows that import well", good},
        {"a row whose figure is no number", good + rawRow(3, uploadRow(u"甲企业"_s, u"一号库"_s),
                                                           {{column, "<c r=\"AG3\"><v>inf</v></c>"}})},
    };
    const QByteArray before = databaseHash();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = file(u"late-table.xlsx"_s);
        writeRawWorkbook(path, u"数据信息"_s, sheetXml(rawHeader() + c.rows),
                         {{"xl/sharedStrings.xml", table}, {"xl/media/noise.bin", noise(256 * 1024)}});
        // Both cases give the string-table error, even the one whose rows would import, so the
        // table is checked before any row goes in.
        EXPECT_EQ(importError(path), u"工作簿超出可读取的范围："_s + path +
                                         u"（共享字符串第 300001 项超过 32767 个字符，单元格容纳不下）"_s);
        EXPECT_EQ(databaseHash(), before);
    }
}

TEST_F(UploadImportTest, CellsFarRightOfTheHeaderAreRefused)
{
    // One cell in column XFD on each of 2 000 rows: no upload file holds such a thing, and read
    // as it stands it would take a row of 16 384 cells each.
    const std::string header = rawHeader();
    std::string rows = header + rawRow(2, uploadRow(u"乙企业"_s, u"二号库"_s));
    for (int r = 3; r <= 2000; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
    const QString path = file(u"wide.xlsx"_s);
    writeRawWorkbook(path, u"数据信息"_s, sheetXml(rows));
    // The refusal reports the allowed limit as the last column: 64 columns past the end of the
    // header.
    const QString lastColumn = QString::fromStdString(sheets::columnLetters(int(uploadHeader().size()) + 64));
    EXPECT_EQ(importError(path), u"工作簿超出可读取的范围："_s + path + u"（第 3 行 XFD 列远在列名之外，表格的内容不应超过 "_s +
                                     lastColumn + u" 列）"_s);
    // Row 2 is valid but is not stored, because the whole file is refused.
    EXPECT_TRUE(tableRows().isEmpty());

    // A note a few columns right of the header is no reason to refuse the file.
    const QString noted = file(u"noted.xlsx"_s);
    writeRawWorkbook(noted, u"数据信息"_s,
                     sheetXml(header + rawRow(2, uploadRow(u"乙企业"_s, u"二号库"_s),
                                              {{int(uploadHeader().size()) + 10, "<c r=\"EP2\" t=\"inlineStr\"><is><t>备注</t></is></c>"}})));
    EXPECT_EQ(import(noted).rowsAdded, 1);
}

TEST_F(UploadImportTest, ADerivedColumnIsStoredAsItsPartsAddUp)
{
    const QString path = file(u"derived.xlsx"_s);
    writeWorkbook(path, u"数据信息"_s, uploadHeader(),
                  {uploadRow(u"甲企业"_s, u"一号库"_s,
                             {{u"建设_平房仓"_s, 3.0}, {u"建设_立筒仓"_s, 4.5}, {u"建设_新建仓容"_s, 999.0}, // disagrees
                              {u"完成_平房仓"_s, 0.1}, {u"完成_立筒仓"_s, 0.2}, {u"完成_新建仓容"_s, 0.3}, // agrees
                              {u"建设_保粮设备"_s, 2.0}, {u"建设_机械设备"_s, QVariant()},                  // missing
                              {u"完成_机械设备"_s, QVariant()}})});                                          // parts all 0
    import(path);
    const QStringList row = tableRows().value(0);
    auto at = [&](const QString &name) { return row.value(uploadColumnNames().indexOf(name)); };
    // The derived figure is stored as the sum of its parts, 3 + 4.5 = 7.5, and the 999 in the file
    // is ignored.
    EXPECT_EQ(at(u"建设_新建仓容"_s), u"7.5"_s);
    // 0.1 + 0.2 is stored as 0.3, as the file said, not as the sum of binary doubles would print
    // it.
    EXPECT_EQ(at(u"完成_新建仓容"_s), u"0.3"_s);
    // A missing part adds nothing: 2 plus nothing stays 2. When no part holds a figure, the
    // derived figure is NULL.
    EXPECT_EQ(at(u"建设_机械设备"_s), u"2"_s);
    EXPECT_EQ(at(u"完成_机械设备"_s), u"<null>"_s);

    // Parts that add up beyond the range of a double are refused.
    writeWorkbook(path, u"数据信息"_s, uploadHeader(),
                  {uploadRow(u"乙企业"_s, u"二号库"_s, {{u"建设_平房仓"_s, 1e308}, {u"建设_立筒仓"_s, 1e308}})});
    const QString letters =
        QString::fromStdString(sheets::columnLetters(int(uploadColumnNames().indexOf(u"建设_新建仓容"_s)) + 1));
    // 1e308 + 1e308 overflows a double, so the error names the derived column, not either part.
    EXPECT_EQ(importError(path), u"第 2 行 "_s + letters + u" 列（建设_新建仓容）：各项之和超出了数字的范围"_s);
}

TEST_F(UploadImportTest, ExportRefusesAFigureThatIsNoFiniteNumber)
{
    // Left by an older version: an infinite figure, marked validated.
    addProject(u"甲企业"_s, u"一号库"_s, {{u"总_银行贷款"_s, std::numeric_limits<double>::infinity()}});
    RecordingProgress progress;
    const QString out = file(u"out.xlsx"_s);
    try {
        makeUploadWorkbook(db->path(), uploadTemplatePath(db->locations()), out, progress);
        // Reached only if the export returns instead of throwing.
        ADD_FAILURE() << "exported";
    } catch (const Error &e) {
        // The message shows the figure as formatNumber() writes an infinity.
        EXPECT_EQ(e.text(), u"项目“甲企业／一号库”的“总_银行贷款”不是有效的数字（INF），请改正后再制作上报文件"_s);
    }
    // The refused export leaves no file at the target path.
    EXPECT_FALSE(QFile::exists(out));
}
