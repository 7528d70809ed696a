/*
 * Reads an upload sheet into rows ready to store. The constructor opens the sheet, maps each
 * header text to its upload column, finds the derived columns and caps how many columns are read,
 * then starts a ReadAhead fed by produce(). produce() runs on the reading thread: it skips blank
 * sheet rows and hands each other row to convert(), which sets every value by its column's kind
 * and then corrects the derived columns. The caller takes rows with next() and reads values(),
 * failsCheck(), print() and key() of the row last taken. Before a header or row error is rethrown,
 * checkParts() is called on the workbook.
 */
#include "UploadRows.h"

#include "ExchangeTexts.h"
#include "sheets/CellReference.h"
#include "sheets/ReadAhead.h"
#include "sheets/ReadLimits.h"
#include "sheets/SheetReader.h"
#include "store/Error.h"
#include "store/NumberFormat.h"
#include "store/ProjectColumns.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace granwise {

using namespace Qt::StringLiterals;

namespace {

// sheetColumn counts from 0 and columnLetters from 1, hence the +1.
QString columnLabel(const UploadColumn &c)
{
    return u"%1 列（%2）"_s.arg(QString::fromStdString(sheets::columnLetters(c.sheetColumn + 1)), c.name);
}

// Every upload column starts unplaced (-1), in uploadColumnNames() order; `position` finds it by
// name. A header cell matches only by its exact trimmed text.
QVector<UploadColumn> mapHeader(const QVector<CellValue> &header, int headerRow)
{
    QVector<UploadColumn> targets;
    QHash<QString, int> position;
    for (const QString &name : uploadColumnNames()) {
        position.insert(name, int(targets.size()));
        // Each upload column name must be known to findProjectColumn, whose result is dereferenced
        // here.
        targets.append({name, findProjectColumn(name)->isNumber(), -1});
    }
    for (int i = 0; i < header.size(); ++i) {
        const QString text = header.at(i).toText().trimmed();
        const auto found = position.constFind(text);
        if (found == position.constEnd())
            continue; // "id", notes and other columns are not ours
        UploadColumn &t = targets[found.value()];
        // A second header with the same name is refused, naming both sheet columns.
        if (t.sheetColumn >= 0)
            throw Error(u"第 %1 行：列名“%2”出现了两次（%3 列和 %4 列）"_s.arg(
                QString::number(headerRow), text, QString::fromStdString(sheets::columnLetters(t.sheetColumn + 1)),
                QString::fromStdString(sheets::columnLetters(i + 1))));
        t.sheetColumn = i;
    }
    QStringList missing;
    for (const UploadColumn &t : targets)
        if (t.sheetColumn < 0)
            missing << t.name;
    if (!missing.isEmpty()) {
        // With 13 columns missing, the first 10 are joined and " 等 13 列" is appended.
        const int shown = 10;
        QString list = missing.mid(0, shown).join(u"、"_s);
        if (missing.size() > shown)
            list += u" 等 %1 列"_s.arg(missing.size());
        throw Error(u"工作表“%1”缺少列：%2"_s.arg(exchange::SheetName, list));
    }
    return targets;
}

// The value of a number column: a finite number, or NULL for an empty cell.
void setNumberValue(const Utf8Row &cells, int sheetColumn, Utf8Row &values, int k, int row,
                    const UploadColumn &column)
{
    using Type = CellValue::Type;
    // A row whose cells end before this column gives NULL, as an empty cell does.
    if (sheetColumn >= cells.size()) {
        values.setEmpty(k);
        return;
    }
    const Utf8Row::Cell &cell = cells.at(sheetColumn);
    switch (cell.type) {
    case Type::Empty:
        values.setEmpty(k);
        return;
    case Type::Number:
    case Type::DateTime:
        // An infinite or NaN number falls through to the error below.
        if (std::isfinite(cell.number)) {
            values.setNumber(k, cell.number);
            return;
        }
        break;
    case Type::Text: {
        const QString text = cells.qtext(sheetColumn);
        // A text of only spaces is NULL; any other text must parse as a number or it falls through
        // to the error.
        if (text.trimmed().isEmpty()) {
            values.setEmpty(k);
            return;
        }
        if (const auto n = parseNumber(text)) {
            values.setNumber(k, *n);
            return;
        }
        break;
    }
    // Boolean and error cells never convert to numbers.
    case Type::Boolean:
    case Type::Error:
        break;
    }
    throw Error(u"第 %1 行 %2：“%3”不是数字"_s.arg(QString::number(row), columnLabel(column), cells.qtext(sheetColumn)));
}

// The value of a text column: the cell as text; an empty cell stores an empty text.
void setTextValue(const Utf8Row &cells, int sheetColumn, Utf8Row &values, int k)
{
    // A short row or an empty cell gives an empty text, never NULL; a text cell is copied as its
    // UTF-8 bytes, and any other cell goes through qtext().
    if (sheetColumn >= cells.size() || cells.at(sheetColumn).type == CellValue::Type::Empty)
        values.setText(k, std::string_view());
    else if (cells.at(sheetColumn).type == CellValue::Type::Text)
        values.setText(k, cells.text(sheetColumn));
    else
        values.setText(k, cells.qtext(sheetColumn));
}

QVector<UploadRows::DerivedTarget> derivedTargets(const QVector<UploadColumn> &columns)
{
    // A derived column, or one of its parts, that is not among the upload columns refuses the
    // file.
    const auto indexOf = [&columns](const QString &name) {
        for (int k = 0; k < columns.size(); ++k)
            if (columns.at(k).name == name)
                return k;
        throw Error(u"上报文件中没有列 %1"_s.arg(name));
    };
    QVector<UploadRows::DerivedTarget> targets;
    for (const DerivedColumn &derived : derivedScaleColumns()) {
        UploadRows::DerivedTarget target{indexOf(derived.column), {}};
        for (const QString &part : derived.parts)
            target.parts << indexOf(part);
        targets << target;
    }
    return targets;
}

} // namespace

UploadRows::UploadRows(const QString &path, RowCheck check, RowPrint print)
    : m_path(path)
{
    m_reader = SheetReader::open(path, exchange::SheetName);
    try {
        QVector<CellValue> header;
        // A sheet with no row at all has no header and is refused.
        if (!m_reader->nextRow(header))
            throw Error(u"工作表“%1”是空的，没有列名"_s.arg(exchange::SheetName));
        m_headerRow = m_reader->rowNumber();
        // With a hint of 1000 rows and the header on row 1, the hint is 999; it never goes below
        // 0.
        m_rowCountHint = std::max(m_reader->rowCountHint() - m_headerRow, 0);
        m_columns = mapHeader(header, m_headerRow);
        m_derived = derivedTargets(m_columns);
        // Cells far right of the last column of ours are no data of the file: they are refused
        // before they are read.
        int lastColumn = 0;
        for (const UploadColumn &c : std::as_const(m_columns))
            lastColumn = std::max(lastColumn, c.sheetColumn + 1);
        // The furthest column of ours, counted from 1, plus kColumnsPastHeader of slack.
        m_lastColumn = lastColumn + sheets::limits::kColumnsPastHeader;
        m_reader->limitColumns(m_lastColumn);
    } catch (...) {
        m_reader->checkParts(); // an error of the workbook comes before one of its header
        throw;
    }
    // The check and the print of a row are done by whichever thread has time (ReadAhead): a
    // copy of the check for each, for what it keeps between rows.
    ReadAhead<Row>::Finish finish;
    // With neither check nor print given, `finish` stays empty.
    if (check || print)
        finish = [check = std::move(check), print = std::move(print)](Row &row) {
            // Each copy of the lambda owns its own check and print, so state kept between rows is
            // never shared by the two threads.
            row.failing = check && check(row.values);
            row.print = print ? print(row.values) : 0;
        };
    // produce() supplies the rows, each row's size is given as its column count, and
    // kMaxQueuedCells / 8 is the bound passed with it.
    m_ahead = std::make_unique<ReadAhead<Row>>([this](Row &row) { return produce(row); },
                                               [this](const Row &) { return qsizetype(m_columns.size()); },
                                               sheets::limits::kMaxQueuedCells / 8, finish);
}

QStringList UploadRows::columnNames() const
{
    QStringList names;
    for (const UploadColumn &c : m_columns)
        names << c.name;
    return names;
}

UploadRows::~UploadRows() = default;

int UploadRows::rowCountHint() const
{
    return m_rowCountHint;
}

int UploadRows::rowNumber() const
{
    return m_row.number;
}

bool UploadRows::next(Progress &progress)
{
    // m_trailingRows is zeroed after use, so a further call past the end adds nothing more to
    // progress.
    if (!m_ahead->next(m_row)) {
        progress.advance(m_trailingRows); // the reading thread has ended
        m_trailingRows = 0;
        return false;
    }
    // sheetRows includes the blank rows skipped before this one.
    progress.advance(m_row.sheetRows);
    return true;
}

// On the reading thread: the next row with a value, converted and checked.
bool UploadRows::produce(Row &row)
{
    // `passed` counts every sheet row read, blank ones included: two blank rows and then a data
    // row give sheetRows 3.
    int passed = 0;
    while (m_reader->nextUtf8Row(m_cells)) {
        ++passed;
        if (m_cells.isBlank())
            continue;
        row.number = m_reader->rowNumber();
        row.sheetRows = passed;
        try {
            // limitColumns() applies only after the header is read, so a row read earlier can be
            // wider than the limit.
            if (m_cells.size() > m_lastColumn) // a row read before the limit was set
                SheetReader::refuseColumnBeyondLimit(m_path, row.number, int(m_cells.size()), m_lastColumn);
            convert(row.number, row);
        } catch (...) {
            m_reader->checkParts(); // an error of the workbook comes before one of its rows
            throw;
        }
        return true;
    }
    // Here `passed` counts only the blank rows after the last data row; next() adds them to
    // progress once it sees the end.
    m_trailingRows = passed;
    return false;
}

void UploadRows::convert(int rowNumber, Row &row) const
{
    row.values.clear();
    // One value per upload column, in upload column order, whatever the sheet's order.
    row.values.resize(int(m_columns.size()));
    for (int k = 0; k < m_columns.size(); ++k) {
        const UploadColumn &c = m_columns.at(k);
        if (c.number)
            setNumberValue(m_cells, c.sheetColumn, row.values, k, rowNumber, c);
        else
            setTextValue(m_cells, c.sheetColumn, row.values, k);
    }
    // Derived columns are corrected last, once all their parts hold converted values.
    correctDerived(rowNumber, row.values);
}

void UploadRows::correctDerived(int rowNumber, Utf8Row &values) const
{
    // Number columns hold numbers or NULL, which adds 0.
    for (const DerivedTarget &d : std::as_const(m_derived)) {
        double sum = 0;
        for (const int part : d.parts)
            sum += values.at(part).number;
        // An empty optional keeps the file's value for this derived column.
        const std::optional<double> corrected = correctedDerivedValue(values.at(d.column).number, sum);
        if (!corrected)
            continue;
        // Parts that are each finite can still add up past a double's range.
        if (!std::isfinite(*corrected))
            throw Error(u"第 %1 行 %2：各项之和超出了数字的范围"_s.arg(QString::number(rowNumber),
                                                                   columnLabel(m_columns.at(d.column))));
        values.setNumber(d.column, *corrected);
    }
}

ProjectKey UploadRows::key() const
{
    // Found once per process; key() reads the row last taken by next().
    static const int enterprise = int(uploadColumnNames().indexOf(col::EnterpriseName));
    static const int project = int(uploadColumnNames().indexOf(col::ProjectName));
    return {m_row.values.qtext(enterprise), m_row.values.qtext(project)};
}

} // namespace granwise
