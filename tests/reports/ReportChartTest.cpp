/*
 * Tests how report charts are derived, drawn and shown. `anyTable` looks up a registered table
 * definition, and `computed` runs a `ReportSession` over the fixture's temporary database to get a
 * filled `ReportGrid`. `chartKindOf` decides whether a table has a chart at all. `reportChartData`
 * turns one grid column into ordered bars, each tied to a colour group (grain areas, a province,
 * or the sections of a summary table). That data then feeds `buildReportChart`, `reportChartImage`
 * and `saveReportChart`, and the last test drives the same path through a `ReportWindow`'s chart
 * button, grid clicks and save button.
 */
#include "WindowTestSupport.h"
#include "ReportTestSupport.h"
#include "reports/windows/ReportChart.h"
#include "reports/windows/ReportChartView.h"
#include "reports/frame/ReportRegistry.h"
#include "reports/windows/ReportWindowFactory.h"
#include "reports/frame/ReportSession.h"
#include "reports/windows/ReportWindow.h"
#include "reports/summary/SummaryReports.h"
#include "store/Clock.h"
#include "store/Error.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace granwise {
namespace {

using namespace Qt::StringLiterals;

// Registers the regional and summary tables, then finds the definition by its number. Throws
// `Error` when nothing is registered under that number, so a mistyped case fails the test instead
// of dereferencing null.
const ReportDefinition &anyTable(const QString &number)
{
    test::table(u"1-2"_s); // the regional tables
    registerSummaryReports();
    const ReportDefinition *definition = findReport(number);
    if (!definition)
        throw Error(u"no table "_s + number);
    return *definition;
}

// Computes the table over the database file for one province and returns the grid by value, so a
// test may edit its cells. The tests pass an empty province to get the national table of province
// rows, and 江苏省 to get that province's prefecture rows.
ReportGrid computed(const QString &number, const test::TempDatabase &db, const QString &province = {})
{
    ReportSession session(anyTable(number), db.path());
    session.compute(province, {});
    return session.grid();
}

// Each test gets a fresh temporary database filled from the projects of `office_projects.csv`.
// Figures such as 185.3 for 江  苏 come from that file.
class ReportChart : public ::testing::Test {
protected:
    void SetUp() override { test::addFixtureProjects(db, u"office_projects.csv"_s); }
    test::TempDatabase db;
};

TEST(ReportChartKind, TheRegionalAndTwoSummaryTablesHaveCharts)
{
    // Number of each table paired with the chart kind expected of it: `Regions` for tables with
    // province rows, `Sections` for the summary tables, `None` for tables without a chart.
    const struct {
        const char16_t *number;
        ChartKind kind;
    } cases[] = {
        {u"1-2", ChartKind::Regions},  {u"1-3", ChartKind::Regions},  {u"1-12", ChartKind::Regions},
        {u"1-21", ChartKind::Regions}, {u"1-22", ChartKind::Regions}, {u"2-10", ChartKind::Regions},
        {u"2-18", ChartKind::Regions}, {u"1-1", ChartKind::Sections}, {u"1-27", ChartKind::Sections},
        {u"1-23", ChartKind::None},    {u"1-24", ChartKind::None},    {u"2-1", ChartKind::None},
        {u"2-9", ChartKind::None},
    };
    for (const auto &c : cases) {
        const QString number = QString::fromUtf16(c.number);
        EXPECT_EQ(chartKindOf(anyTable(number)), c.kind) << number.toStdString();
    }
    // A default-constructed definition has no chart either.
    EXPECT_EQ(chartKindOf(ReportDefinition{}), ChartKind::None);
}

TEST_F(ReportChart, RegionalChartHasOneBarPerProvinceInItsAreaColour)
{
    const ReportDefinition &definition = anyTable(u"1-3"_s);
    const ReportGrid grid = computed(u"1-3"_s, db);
    // Column 1 is the first figure column, headed 投资合计.
    const ReportChartData data = reportChartData(definition, grid, 1);
    EXPECT_EQ(data.title, definition.title);
    EXPECT_EQ(data.heading, u"投资合计"_s);
    ASSERT_EQ(data.bars.size(), 32) << "the province rows, not the totals, groups or central rows";
    ASSERT_EQ(data.groups.size(), 3);
    EXPECT_EQ(data.groups.at(0).name, u"主产区"_s);
    // Labels are compared as the grid shows them, padding spaces included. `group` indexes
    // `data.groups` in their order, and `value` is the column 1 figure.
    const struct {
        const char16_t *label;
        int group;
        double value;
    } expected[] = {{u"内蒙古", 0, 0},   {u"河  北", 0, 0.3}, {u"江  苏", 0, 185.3},
                    {u"新疆兵团", 1, 0}, {u"北  京", 2, 0},   {u"海  南", 2, 0}};
    for (const auto &e : expected) {
        const QString label = QString::fromUtf16(e.label);
        const auto bar =
            std::find_if(data.bars.cbegin(), data.bars.cend(), [&](const ChartBar &b) { return b.label == label; });
        ASSERT_NE(bar, data.bars.cend()) << label.toStdString();
        EXPECT_EQ(bar->group, e.group) << label.toStdString();
        EXPECT_DOUBLE_EQ(bar->value, e.value) << label.toStdString();
        // Each bar keeps the grid row it came from, and that row's first cell is the bar's label.
        EXPECT_EQ(grid.text(bar->row, 0), label);
    }
    // Bars follow the grid's row order: the first province row comes first and the last one comes
    // last.
    EXPECT_EQ(data.bars.first().label, u"内蒙古"_s);
    EXPECT_EQ(data.bars.last().label, u"海  南"_s);

    // Another column: its own head under "其中", its own figures.
    const ReportChartData central = reportChartData(definition, grid, 3);
    EXPECT_EQ(central.heading, u"中央财政"_s);
    // Bar 5 is 江  苏 because bars keep the grid's row order.
    EXPECT_DOUBLE_EQ(central.bars.at(5).value, 70); // 江  苏
    // A column without figures charts the row total.
    EXPECT_EQ(reportChartData(definition, grid, 0).column, 1);
    EXPECT_EQ(reportChartData(definition, grid, 99).column, 1);
}

TEST_F(ReportChart, ListingChartsItsPrefecturesInTheProvincesColour)
{
    const ReportDefinition &definition = anyTable(u"1-3"_s);
    const ReportChartData data = reportChartData(definition, computed(u"1-3"_s, db, u"江苏省"_s), 1);
    ASSERT_EQ(data.groups.size(), 1);
    EXPECT_EQ(data.groups.at(0).name, u"江苏省"_s);
    // A prefecture listing has one group named after its province. It takes the colour of group 0,
    // the area that 江  苏 belongs to in the regional chart.
    EXPECT_EQ(data.groups.at(0).colour, grainAreaGroups().at(0).colour);
    ASSERT_EQ(data.bars.size(), 2);
    EXPECT_EQ(data.bars.at(0).label, u"南京市"_s);
    EXPECT_DOUBLE_EQ(data.bars.at(0).value, 1235);
    EXPECT_EQ(data.bars.at(1).label, u"无锡市"_s);
}

TEST_F(ReportChart, SummaryTablesChartTheRowsOfTheirSections)
{
    const ReportGrid grid = computed(u"1-1"_s, db);
    const ReportChartData data = reportChartData(anyTable(u"1-1"_s), grid, 1);
    QStringList sections;
    for (const ChartGroup &group : data.groups)
        sections << group.name;
    EXPECT_EQ(sections,
              (QStringList{u"一、按企业性质分"_s, u"二、按隶属关系分"_s, u"三、按建设性质分"_s, u"四、按投资来源分"_s,
                           u"五、按项目类别分"_s, u"六、按项目进展分"_s, u"七、按地区分"_s}));
    // Counts the `Item` rows. The bars must match them one for one, leaving out the total and
    // section heading rows.
    int items = 0;
    for (int r = grid.firstDataRow(); r < grid.rowCount(); ++r)
        items += grid.rowKind(r) == RowKind::Item;
    EXPECT_EQ(data.bars.size(), items) << "every row of a section, not 合计 or the headings";
    EXPECT_EQ(data.bars.last().label, u"主销区"_s);
    // Group 6 is the seventh section, 七、按地区分, whose last row is 主销区.
    EXPECT_EQ(data.bars.last().group, 6);

    // Table 1-27 charts four sections, and its column 1 is headed 项目合计.
    const ReportChartData progress = reportChartData(anyTable(u"1-27"_s), computed(u"1-27"_s, db), 1);
    EXPECT_EQ(progress.groups.size(), 4);
    EXPECT_EQ(progress.heading, u"项目合计"_s);
}

// A total beyond a double's range ("INF", "-INF") has no length to draw: its bar is empty and
// the chart of the others is drawn as ever.
TEST_F(ReportChart, AFigureBeyondTheRangeOfADoubleDrawsAnEmptyBar)
{
    ReportGrid grid = computed(u"1-1"_s, db);
    const ReportChartData before = reportChartData(anyTable(u"1-1"_s), grid, 1);
    ASSERT_GE(before.bars.size(), 2);
    // Overwrites the column 1 text of the first two bars' rows, so that reading them again yields
    // positive and negative infinity.
    grid.setText(before.bars.at(0).row, 1, u"INF"_s);
    grid.setText(before.bars.at(1).row, 1, u"-INF"_s);
    const ReportChartData data = reportChartData(anyTable(u"1-1"_s), grid, 1);
    EXPECT_EQ(data.bars.at(0).value, 0);
    EXPECT_EQ(data.bars.at(1).value, 0);
    // Rendering still gives an image of the asked size, even with the two zero-length bars.
    EXPECT_EQ(reportChartImage(data, QSize(640, 480)).size(), QSize(640, 480));
}

TEST_F(ReportChart, ChartHasOneBarPerRowInTheSetOfItsGroup)
{
    const ReportChartData data = reportChartData(anyTable(u"1-3"_s), computed(u"1-3"_s, db), 1);
    // The caller owns the returned chart, hence the `unique_ptr`.
    std::unique_ptr<QChart> chart(buildReportChart(data));
    ASSERT_EQ(chart->series().size(), 1);
    auto *series = qobject_cast<QAbstractBarSeries *>(chart->series().first());
    ASSERT_TRUE(series);
    // One bar set per group, so the three grain areas give three sets.
    ASSERT_EQ(series->count(), 3);
    auto *axis = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(axis);
    ASSERT_EQ(axis->count(), data.bars.size());
    // Drawn from the bottom up, so that the grid's first row stands on top.
    EXPECT_EQ(axis->categories().last(), u"内蒙古"_s);
    // Category `i` is bar `size - 1 - i`. Every set has a value at every category, but only the
    // set of the bar's own group is non-zero, so each category shows a single bar in its group's
    // colour.
    for (int i = 0; i < data.bars.size(); ++i) {
        const ChartBar &bar = data.bars.at(data.bars.size() - 1 - i);
        EXPECT_EQ(axis->at(i), bar.label);
        for (int s = 0; s < series->count(); ++s) {
            QBarSet *set = series->barSets().at(s);
            EXPECT_EQ(set->count(), data.bars.size());
            EXPECT_DOUBLE_EQ(set->at(i), s == bar.group ? bar.value : 0.0) << bar.label.toStdString();
        }
    }
    EXPECT_EQ(series->barSets().at(0)->color(), grainAreaGroups().at(0).colour);
    EXPECT_EQ(series->barSets().at(2)->label(), u"主销区"_s);
}

// Counts the pixels whose RGB equals the colour's. `QColor::rgb()` sets alpha to opaque on both
// sides, so alpha takes no part in the match.
int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

TEST_F(ReportChart, RendersOffscreenToAPictureOfTheAskedSize)
{
    const ReportChartData data = reportChartData(anyTable(u"1-3"_s), computed(u"1-3"_s, db), 1);
    const QImage image = reportChartImage(data, QSize(640, 480));
    EXPECT_EQ(image.size(), QSize(640, 480));
    // 江  苏 carries nearly the whole total: a long bar in the colour of the main producing areas.
    EXPECT_GT(pixelsOf(image, grainAreaGroups().at(0).colour), 1000);

    const QString path = db.dir() + u"/chart.png"_s;
    // The saved picture has the fixed `ChartPictureSize`, not a size the caller chooses. A folder
    // that does not exist makes the save throw `Error`.
    saveReportChart(data, path);
    QImage saved;
    ASSERT_TRUE(saved.load(path));
    EXPECT_EQ(saved.size(), ChartPictureSize);
    EXPECT_THROW(saveReportChart(data, db.dir() + u"/no-such-folder/chart.png"_s), Error);

    // A table without rows still draws its empty chart.
    EXPECT_EQ(reportChartImage(ReportChartData{}, QSize(300, 200)).size(), QSize(300, 200));
}

// Opens the table's window. `qobject_cast` yields null if the created dialog is not a
// `ReportWindow`, so callers check the pointer; the returned `unique_ptr` owns the window.
std::unique_ptr<ReportWindow> openWindow(const test::TempDatabase &db, const QString &number)
{
    const ReportDefinition &definition = anyTable(number);
    return std::unique_ptr<ReportWindow>(qobject_cast<ReportWindow *>(createReportWindow(definition, db.context(), nullptr)));
}

TEST_F(ReportChart, OneClickShowsTheChartOfTheClickedColumnBesideTheGrid)
{
    // The prompter records the last message and the dialogs answer the save dialog. The fixed
    // clock makes the date part of the proposed file name predictable.
    test::RecordingPrompter prompter;
    test::ScriptedFileDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2013, 12, 9), QTime(10, 0)));
    Clock::install(&clock);

    auto window = openWindow(db, u"1-3"_s);
    ASSERT_TRUE(window);
    window->show();
    auto *chartButton = window->findChild<QPushButton *>(u"BitBtnChart"_s);
    auto *panel = window->findChild<ReportChartView *>();
    auto *grid = window->findChild<QTableWidget *>(u"AdvStringGrid1"_s);
    ASSERT_TRUE(chartButton && panel);
    EXPECT_EQ(chartButton->text(), u"图表"_s);
    EXPECT_FALSE(panel->isVisible());

    QTest::mouseClick(window->findChild<QPushButton *>(u"BitBtn3"_s), Qt::LeftButton);
    QTest::mouseClick(chartButton, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    QApplication::processEvents(); // lays the panel out beside the grid
    EXPECT_GE(panel->width(), 360);
    EXPECT_GE(grid->width(), panel->width()) << "the grid keeps the larger part";
    EXPECT_EQ(panel->data().bars.size(), 32);
    EXPECT_EQ(panel->data().heading, u"投资合计"_s);
    ASSERT_TRUE(panel->chartView()->chart());
    EXPECT_EQ(panel->chartView()->chart()->series().size(), 1);

    // A click on a cell of 中央财政 charts that column.
    const QRect cell = grid->visualRect(grid->model()->index(10, 3));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(panel->data().column, 3);
    EXPECT_EQ(panel->data().heading, u"中央财政"_s);

    const QString png = db.dir() + u"/chart.png"_s;
    // Queues the path that the next file dialog returns.
    dialogs.next(png);
    QTest::mouseClick(panel->findChild<QPushButton *>(u"BitBtnChartSave"_s), Qt::LeftButton);
    // The proposed name is the title, the charted column's heading in full-width brackets, then
    // the month and day taken from the installed clock.
    EXPECT_EQ(dialogs.proposed, window->definition().title + u"（中央财政）(12-09)"_s);
    EXPECT_EQ(prompter.lastText(), u"保存成功！"_s);
    EXPECT_EQ(QImage(png).size(), ChartPictureSize);

    // The chart button toggles, so a second click hides the panel.
    QTest::mouseClick(chartButton, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    // Uninstalls the fixed clock so later tests see the real time.
    Clock::install(nullptr);

    // Tables without a chart have no button.
    EXPECT_FALSE(openWindow(db, u"2-1"_s)->findChild<QPushButton *>(u"BitBtnChart"_s));
    EXPECT_TRUE(openWindow(db, u"1-27"_s)->findChild<QPushButton *>(u"BitBtnChart"_s));
}

} // namespace
} // namespace granwise
