/*
 * Keeps a report as rows of cell texts, with each row's kind and mark in parallel vectors that
 * setRowCount grows and shrinks together. Figures are written through formatNumber and read back
 * by number(), so sums add exactly the values shown.
 */
#include "ReportGrid.h"

#include "store/ExactSum.h"
#include "store/NumberFormat.h"

namespace granwise {

// firstDataRow must be at least 1: row 0 is always made the title.
ReportGrid::ReportGrid(int columnCount, int firstDataRow) : m_columns(columnCount), m_firstDataRow(firstDataRow)
{
    setRowCount(firstDataRow);
    m_kinds[0] = RowKind::Title;
    for (int r = 1; r < firstDataRow; ++r)
        m_kinds[r] = RowKind::Header;
}

void ReportGrid::setRowCount(int rows)
{
    // Only rows from the old count up get blank cells, so growing from 5 to 8 rows fills rows 5, 6
    // and 7 and leaves 0 to 4 untouched; spans are never trimmed.
    const int old = rowCount();
    m_cells.resize(rows);
    m_kinds.resize(rows);
    m_marked.resize(rows);
    for (int r = old; r < rows; ++r) {
        m_cells[r] = QStringList(m_columns, QString());
        m_kinds[r] = RowKind::Blank;
        m_marked[r] = false;
    }
}

int ReportGrid::appendRow(RowKind kind, const QString &label)
{
    const int row = rowCount();
    setRowCount(row + 1);
    m_kinds[row] = kind;
    // Column 0 holds the row's label; figures start at column 1.
    m_cells[row][0] = label;
    return row;
}

const QString &ReportGrid::text(int row, int column) const
{
    return m_cells.at(row).at(column);
}

void ReportGrid::setText(int row, int column, const QString &text)
{
    m_cells[row][column] = text;
}

double ReportGrid::number(int row, int column) const
{
    const QString shown = text(row, column);
    // numberOrZero() would read "INF" as 0, so an infinite total is checked for first.
    if (const std::optional<double> beyond = parseNonFinite(shown))
        return *beyond;
    return numberOrZero(shown);
}

void ReportGrid::setNumber(int row, int column, double value)
{
    setText(row, column, formatNumber(value));
}

void ReportGrid::fillFigures(int row, double value)
{
    for (int c = 1; c < m_columns; ++c)
        setNumber(row, c, value);
}

void ReportGrid::sumRows(int target, const QVector<int> &rows)
{
    for (int c = 1; c < m_columns; ++c) {
        // Each figure column gets a fresh ExactSum; column 0, the label, is skipped.
        ExactSum sum;
        for (int r : rows)
            sum.add(number(r, c));
        setNumber(target, c, sum.value());
    }
}

void ReportGrid::sumColumns(int row, int target, const QVector<int> &columns)
{
    ExactSum sum;
    for (int c : columns)
        sum.add(number(row, c));
    setNumber(row, target, sum.value());
}

} // namespace granwise
