/*
 * Paints the indicator panes below a chart and checks the result in two ways: as grabbed pixels,
 * for series, crosshair and sampled bars, and as recorded text items, for legends and scale
 * values. The fixture loads a chart with bars, gives it to a manager and lets makePane add an
 * indicator, lay it out and build its view. Tests then change the chart, the pane's size, the
 * scale or the language and paint again. Those that go through several panes remove the indicators
 * between them, so that each pane is laid out alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"
#include "app/UI/Indicator/Sub/sub_indicator.h"
#include "app/UI/Indicator/indicator_view_rows.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/UI/Indicator/tests/sub/sub_test_support.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using T = IndicatorType;

// Keeps a picture for a person to look at, replacing that of an earlier run under the same name;
// no check depends on the file.
void keepPicture(const QImage& image, const std::string& name) {
    const QString dir = QDir::temp().filePath(QStringLiteral("quillon-sub-panes"));
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png"));
}

// Pixels of the value area that are not the pane's background.
int inkedBelowTitle(const QImage& image) {
    // One pixel, halfway across and 6 above the bottom, stands for the background, so nothing may
    // be drawn there. The count leaves out the top 26 rows, the right 60 columns and the last 3
    // rows: a 600 by 160 image is searched over 540 by 131 pixels.
    const QRgb background = image.pixel(image.width() / 2, image.height() - 6);
    int count = 0;
    for (int y = 26; y < image.height() - 3; ++y)
        for (int x = 0; x < image.width() - 60; ++x)
            if (image.pixel(x, y) != background) ++count;
    return count;
}

// The name ends up both in the test's name and in the picture's file name, so it must be unique
// and made of letters, digits or underscores.
struct PaneCase {
    T type;
    const char* name;
};

// Members are destroyed from the last to the first: the pane, then its parent root_, the manager,
// the chart and the window. The pane therefore leaves root_ before root_ could delete it as a
// child, and the manager never outlives the chart it refers to.
class SubIndicatorPane : public ::testing::TestWithParam<PaneCase> {
  protected:
    SubIndicatorPane() {
        chart_.load(testing::kFixtureBars);
        // A longer series so that the indicators with long warm-ups draw something.
        for (int round = 1; round < 3; ++round)
            for (const testing::Ohlcv& b : testing::kFixtureBars) {
                // Appends the fixture bars twice more, with the four prices raised by 1.5 and then
                // by 3: a close of 10 comes back as 11.5 and 13. The node index runs on from the
                // current size, so the three rounds form one series.
                testing::Ohlcv shifted = b;
                const double lift = 1.5 * round;
                shifted.open += lift;
                shifted.high += lift;
                shifted.low += lift;
                shifted.close += lift;
                chart_.nodes.push_back(
                    testing::makeNode(shifted, static_cast<int>(chart_.nodes.size())));
            }
        chart_.width = 600;
        // Comes after the width and the last bar are set, so that the whole series is laid out
        // over the 600 px.
        chart_.showAll();
        manager_ = std::make_unique<IndicatorManager>(chart_);
    }

    // The order counts: the indicator is added, the manager divides the height and places it, and
    // then the view is built and takes its size from that layout. With the default 480 the pane is
    // 600 by 160. The pointer is borrowed from pane_ and ends with the next makePane or
    // pane_.reset().
    OutIndicatorBaseWidget* makePane(T type, double totalHeight = 480) {
        IndicatorBase* indicator = manager_->_addIndicator(type);
        manager_->updateTotalHeight(totalHeight);
        manager_->updatePos();
        // Giving a widget a new parent hides it, hence the show() further down on each call.
        root_.setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
        pane_ = createIndicatorView(*manager_, *indicator, &root_);
        pane_->resize(pane_->sizeHint());
        root_.resize(pane_->size());
        root_.show();
        return pane_.get();
    }

    testing::ManagerWindow w_;
    testing::SubChart chart_;
    std::unique_ptr<IndicatorManager> manager_;
    QWidget root_;
    std::unique_ptr<OutIndicatorBaseWidget> pane_;
};

TEST_P(SubIndicatorPane, PaintsItsLinesAndLegendWithACrosshair) {
    const PaneCase& c = GetParam();
    OutIndicatorBaseWidget* pane = makePane(c.type);
    ASSERT_TRUE(pane->indicator());
    EXPECT_EQ(pane->size(), QSize(600, 160));
    const QImage plain = pane->grab().toImage();
    keepPicture(plain, std::string("sub-") + c.name);
    // The comparator has no samples yet, so it is spared the check for ink.
    if (c.type != T::Tdcmp) {
        EXPECT_GT(inkedBelowTitle(plain), 300) << "the pane draws its series";
    }

    chart_.crossIndex = 100;
    // Uses the x the chart gave to bar 100, so the crosshair stands on that bar and the index and
    // the position agree.
    const double x = chart_.nodes[100].vtPoint[6].x;
    chart_.cross = QPointF(x, 300);
    chart_.crossGlobal = pane->mapToGlobal(QPointF(x, 80));
    // The crosshair was written straight into the chart, so the pane is told to rebuild before the
    // second picture.
    pane->rebuild();
    const QImage crossed = pane->grab().toImage();
    keepPicture(crossed, std::string("sub-") + c.name + "-cross");
    // The comparator draws nothing of the crosshair before its first sample.
    if (c.type != T::Tdcmp) {
        EXPECT_NE(plain, crossed) << "the crosshair shows";
    }
}

// A period change, an instrument switch or a reconnect ends the pane's indicator, and closing
// the chart ends its manager, before the chart lays its panes out again: the pane paints
// nothing in between.
TEST_P(SubIndicatorPane, PaneOfAnIndicatorARebuildEndedPaintsNothing) {
    manager_->setKLineTimeType(QuoteType::QuoteType_DAILY);
    OutIndicatorBaseWidget* pane = makePane(GetParam().type);
    // Painted once while the indicator is alive, so that the later pictures would show anything
    // the pane had kept from it.
    pane->grab();
    // The same type set again is enough to end the indicator. The pane itself stays and must cope
    // with a null indicator().
    manager_->setKLineTimeType(QuoteType::QuoteType_DAILY);
    EXPECT_EQ(pane->indicator(), nullptr);
    EXPECT_EQ(inkedBelowTitle(pane->grab().toImage()), 0);
    // The pane now outlives its manager as well and is still asked to paint.
    manager_.reset();
    EXPECT_EQ(inkedBelowTitle(pane->grab().toImage()), 0);
}

// Runs both parameterized tests for each of the 23 types; the last argument puts the case's name
// at the end of the test's name in place of an index.
INSTANTIATE_TEST_SUITE_P(
    Sub, SubIndicatorPane,
    ::testing::Values(PaneCase{T::TradeVolume, "TradeVolume"}, PaneCase{T::Tdcmp, "Tdcmp"},
                      PaneCase{T::MACD, "MACD"}, PaneCase{T::KDJ, "KDJ"}, PaneCase{T::CCI, "CCI"},
                      PaneCase{T::RSI, "RSI"}, PaneCase{T::RS, "RS"}, PaneCase{T::OBV, "OBV"},
                      PaneCase{T::ABV, "ABV"}, PaneCase{T::DKX, "DKX"}, PaneCase{T::DMA, "DMA"},
                      PaneCase{T::DMI, "DMI"}, PaneCase{T::ASI, "ASI"}, PaneCase{T::ROC, "ROC"},
                      PaneCase{T::ATR, "ATR"}, PaneCase{T::TRIX, "TRIX"}, PaneCase{T::VR, "VR"},
                      PaneCase{T::SI, "SI"}, PaneCase{T::DKBY, "DKBY"}, PaneCase{T::OSMA, "OSMA"},
                      PaneCase{T::RZMA, "RZMA"}, PaneCase{T::WTC, "WTC"}, PaneCase{T::CMW, "CMW"}),
    [](const auto& p) { return std::string(p.param.name); });

// Takes over the fixture for plain TEST_F tests. There is no parameter in them, so they must not
// call GetParam and pass the type to makePane themselves.
class SubIndicatorNoData : public SubIndicatorPane {};

TEST_F(SubIndicatorNoData, VolumePanesWithoutVolumeShowTheNoDataText) {
    // Cleared before the indicators are added, so that they are computed from bars without volume.
    for (auto& node : chart_.nodes)
        node.iVolume = 0;
    for (T type : {T::TradeVolume, T::OBV, T::ABV}) {
        OutIndicatorBaseWidget* pane = makePane(type);
        const QImage picture = pane->grab().toImage();
        keepPicture(picture, "sub-no-volume-" + std::to_string(position(type)));
        // The limit leaves room for the pixels of the text but not for a series.
        EXPECT_LT(inkedBelowTitle(picture), 600) << "only the no-data text " << position(type);
        manager_->removeAllIndicator(false);
    }
}

// The comparator's bars, counted as runs of its blue along a row near the pane's bottom.
int blueBars(const QImage& image) {
    // A bar is counted where blue begins after a pixel that is not blue: the row blue, blue,
    // other, blue gives 2. Bars that touch would count as one, and the colour must match exactly,
    // so blended edge pixels do not count.
    const int y = image.height() - 8;
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool blue = image.pixelColor(x, y) == SkinMgr::Blue();
        if (blue && !inside) ++runs;
        inside = blue;
    }
    return runs;
}

// A paint device that keeps the texts drawn on it, in order.
class TextRecorder : public QPaintDevice {
  public:
    // Stands in for the pane's surface: a QPainter opened on it sends its text to the engine
    // below, with no pixels involved. The size must be that of the pane, as width() and height()
    // are answered from it.
    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QStringList& texts() const { return engine_.texts; }
    // Where each text stands: its advance from its baseline point, ascent to descent.
    const std::vector<QRectF>& boxes() const { return engine_.boxes; }

  protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            // Qt divides this value by the same factor to get the fractional pixel ratio, so the
            // ratio comes out as 1, in line with the case above.
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            case PdmWidthMM:
            case PdmHeightMM:
                return 100;
            // Answers what is left, the dots per inch among them, with 96, so that font sizes do
            // not depend on the screen.
            default:
                return 96;
        }
    }

  private:
    class Engine : public QPaintEngine {
      public:
        // QPainter refuses to start on an engine whose begin returns false.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Shapes draw nothing (the base's forms call one another).
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        // Qt gives the baseline point in the painter's coordinates, so it is mapped to the device
        // first. The box then runs from ascent above to descent below: a baseline at (10, 30) with
        // ascent 12, descent 3 and width 40 gives a box from 18 to 33 high and 10 to 50 across.
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            texts << item.text();
            const QPointF origin = state ? state->transform().map(at) : at;
            boxes.emplace_back(origin.x(), origin.y() - item.ascent(), item.width(),
                               item.ascent() + item.descent());
        }
        Type type() const override { return QPaintEngine::User; }
        // Both lists grow together in drawTextItem, so index i names the same text in each.
        QStringList texts;
        std::vector<QRectF> boxes;
    };
    QSize size_;
    // Mutable because paintEngine() is const in Qt's interface but has to hand out an engine that
    // can be written to.
    mutable Engine engine_;
};

class SubIndicatorTexts : public SubIndicatorPane {
  protected:
    // Calls the pane's painter directly instead of grabbing the widget, since a grab yields pixels
    // and no texts. The list is returned by value, so it outlives the recorder.
    QStringList textsOf(OutIndicatorBaseWidget& pane) {
        TextRecorder device(pane.size());
        QPainter painter(&device);
        pane.painter().paint(painter, QSizeF(pane.size()));
        painter.end();
        return device.texts();
    }
    // The scale values written at the pane's right edge, with where they stand.
    std::vector<std::pair<QString, QRectF>> scaleOf(OutIndicatorBaseWidget& pane) {
        TextRecorder device(pane.size());
        QPainter painter(&device);
        pane.painter().paint(painter, QSizeF(pane.size()));
        painter.end();
        std::vector<std::pair<QString, QRectF>> out;
        // Scale values are told from the legend by where they end: within 2 px of 5 px from the
        // right edge, so between 593 and 597 on a pane 600 wide.
        for (std::size_t i = 0; i < device.boxes().size(); ++i)
            if (std::abs(device.boxes()[i].right() - (pane.width() - 5)) < 2)
                out.emplace_back(device.texts()[static_cast<qsizetype>(i)], device.boxes()[i]);
        return out;
    }
};

// The scale values of a pane ("16505" and its half on the volume) never stand over one another
// nor past the pane's edges, at 100 % and at 150 %, however low the pane.
TEST_F(SubIndicatorTexts, ScaleValuesNeverOverlapAtAnyScale) {
    // Two scales, three types and seven chart heights make 42 panes, each built under the scale in
    // force.
    for (const double scale : {1.0, 1.5}) {
        GlobalStartup::ScopedScale scaled(scale);
        for (const T type : {T::TradeVolume, T::MACD, T::RZMA}) {
            // Chart cells from a corner of the nine-chart layout to a single chart.
            for (const double total : {150.0, 180.0, 220.0, 260.0, 320.0, 480.0, 720.0}) {
                OutIndicatorBaseWidget* pane = makePane(type, total);
                const int height = pane->height();
                SCOPED_TRACE(::testing::Message() << valueName(type) << " at " << scale << ", "
                                                  << height << " of " << total << " high");
                const auto scaleTexts = scaleOf(*pane);
                // Lists each value with its top and bottom, to show the whole scale when a check
                // fails.
                std::string shown;
                for (const auto& [text, box] : scaleTexts)
                    shown += text.toStdString() + " " + std::to_string(box.top()) + ".." +
                             std::to_string(box.bottom()) + " | ";
                for (std::size_t i = 0; i < scaleTexts.size(); ++i) {
                    const QRectF& box = scaleTexts[i].second;
                    EXPECT_GE(box.top(), -0.5) << shown;
                    EXPECT_LE(box.bottom(), height + 0.5) << shown;
                    // Compares each pair once. Two boxes clash if they share more than half a
                    // pixel of height: 10 to 22 and 21.6 to 33.6 pass, as 21.6 is not below 21.5,
                    // but a second box starting at 21 fails.
                    for (std::size_t j = i + 1; j < scaleTexts.size(); ++j) {
                        const QRectF& other = scaleTexts[j].second;
                        EXPECT_FALSE(box.top() < other.bottom() - 0.5 &&
                                     other.top() < box.bottom() - 0.5)
                            << shown;
                    }
                }
                // Without this floor a pane that wrote no values at all would pass the checks
                // above.
                if (height >= 90) {
                    EXPECT_GE(scaleTexts.size(), 2u) << "a high pane keeps its scale: " << shown;
                }
                pane_.reset();
                manager_->removeAllIndicator(false);
            }
        }
    }
}

// The volume legend writes a large volume as the window's language does: thousands in English,
// 万 in Simplified and 萬 in Traditional.
TEST_F(SubIndicatorTexts, TheVolumeLegendWritesLargeVolumesInTheWindowsLanguage) {
    // The legend shows the newest bar while there is no crosshair, so changing the last node
    // before the pane is built is enough. In units of 万 the volume is 12.3456, written as 12.35.
    chart_.nodes.back().iVolume = 123456;
    struct Case {
        std::size_t locale;
        const char* legend;
    };
    for (const Case& c : {Case{0, "VOL:123.50K"}, Case{1, "VOL:12.35万"}, Case{2, "VOL:12.35萬"}}) {
        SCOPED_TRACE(c.legend);
        S::load(intl::supportedLocales()[c.locale]);
        OutIndicatorBaseWidget* pane = makePane(T::TradeVolume);
        // A Chinese unit may come as a text item of its own (another font).
        const QString texts = textsOf(*pane).join(QString());
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.legend))) << texts.toStdString();
        pane_.reset();
        manager_->removeAllIndicator(false);
    }
    // The loaded language is not tied to the fixture, so the test ends with Simplified loaded and
    // not with the last case's Traditional.
    S::load(intl::supportedLocales()[1]);
}

// The scale at the right edge carries each indicator's own decimals, and the legend its title
// and the newest values.
TEST_F(SubIndicatorTexts, AxisLabelsAndLegendsCarryTheirDecimals) {
    struct Case {
        T type;
        // Negative where the axis is not checked against the extremes.
        int axisDecimals;  // none for the indicators with fixed levels
        const char* title;
        const char* firstLabel;  // none where the legend waits for the crosshair
        std::vector<const char*> levels;
    };
    const Case cases[] = {
        {T::ATR, 5, "ATR(14)", "ATR", {}},
        {T::TRIX, 3, "TRIX(12,20)", "TRIX", {}},
        {T::OSMA, 4, "OSMA(12,26,9)", "OSMA", {}},
        {T::MACD, 5, "MACD(12,26,9)", "DIF", {}},
        {T::KDJ, -1, "KDJ(9,3,3)", "K", {}},
        {T::RZMA, -1, "RZMA(14,34,34)", nullptr, {"10", "20", "80", "90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(valueName(c.type));
        OutIndicatorBaseWidget* pane = makePane(c.type);
        // A cast to a reference throws if the indicator is of another kind, which fails the test
        // instead of reading a null pointer.
        const auto& shown = dynamic_cast<const SubIndicator&>(*pane->indicator());
        const QStringList texts = textsOf(*pane);
        const std::string all = texts.join('|').toStdString();
        if (c.axisDecimals >= 0) {
            // The expected text is made from the indicator's own extremes, so this checks the
            // number of decimals and not the calculation: at 5 decimals 1.5 must read 1.50000.
            EXPECT_TRUE(texts.contains(QString::number(shown.maxValue, 'f', c.axisDecimals)))
                << all;
            EXPECT_TRUE(texts.contains(QString::number(shown.minValue, 'f', c.axisDecimals)))
                << all;
        }
        EXPECT_TRUE(texts.contains(QLatin1String(c.title))) << all;
        // A legend value starts with two spaces, its label and a colon, such as "  DIF:". Where no
        // label is expected, a colon anywhere in the pane's texts would betray a value shown too
        // early.
        if (c.firstLabel)
            EXPECT_TRUE(texts.join(QString()).contains(
                QStringLiteral("  %1:").arg(QLatin1String(c.firstLabel))))
                << all;
        else
            EXPECT_FALSE(texts.join(QString()).contains(QLatin1Char(':'))) << all;
        for (const char* level : c.levels)
            EXPECT_TRUE(texts.contains(QLatin1String(level))) << all;
        manager_->removeAllIndicator(false);
    }
}

// A low pane leaves out the scale values that would run into one another.
TEST_F(SubIndicatorTexts, ALowPaneWritesOnlyTheScaleValuesThatFit) {
    OutIndicatorBaseWidget* pane = makePane(T::MACD);
    const auto& shown = dynamic_cast<const SubIndicator&>(*pane->indicator());
    // Formatted once from the indicator, as resizing the pane does not change its extremes.
    const QString top = QString::number(shown.maxValue, 'f', 5);
    const QString bottom = QString::number(shown.minValue, 'f', 5);
    struct Case {
        int height;
        bool top, bottom;
    };
    // As the height shrinks the bottom value goes first: 200 holds both, 50 only the top one and
    // 30 neither.
    for (const Case& c : {Case{200, true, true}, Case{50, true, false}, Case{30, false, false}}) {
        SCOPED_TRACE(c.height);
        pane->resize(pane->width(), c.height);
        const QStringList texts = textsOf(*pane);
        EXPECT_EQ(texts.contains(top), c.top) << texts.join('|').toStdString();
        EXPECT_EQ(texts.contains(bottom), c.bottom) << texts.join('|').toStdString();
    }
}

// The legend keeps to the part of the pane left of the value axis at 100 %, 125 % and 150 %,
// where the pane ends at a chart's order column: values that do not fit whole are left out,
// and a wide pane shows them all.
TEST_F(SubIndicatorTexts, TheLegendKeepsLeftOfTheValueAxisAtEveryScale) {
    const QStringList labels = {QStringLiteral("  DIF:"), QStringLiteral("  DEA:"),
                                QStringLiteral("  MACD:")};
    struct Case {
        double scale;
        int width;
        int shownValues;  // -1: as many as fit
    };
    for (const Case& c : {Case{1.0, 1000, 3}, Case{1.5, 1000, 3}, Case{1.0, 460, -1},
                          Case{1.25, 460, -1}, Case{1.5, 460, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.scale << " in " << c.width);
        GlobalStartup::ScopedScale scoped(c.scale);
        // The axis grows with the scale and is set before the pane is built: 52 px at 100 %, 65 at
        // 125 % and 78 at 150 %. A pane 460 wide thus leaves the legend 408, 395 or 382 px.
        chart_.axis = 52 * c.scale;
        OutIndicatorBaseWidget* pane = makePane(T::MACD);
        pane->resize(c.width, pane->height());
        TextRecorder device(pane->size());
        {
            // The painter ends with this block, before the recorder is read.
            QPainter painter(&device);
            pane->painter().paint(painter, QSizeF(pane->size()));
        }
        const double right = c.width - chart_.axis;
        bool title = false;
        int values = 0;
        for (std::size_t i = 0; i < device.boxes().size(); ++i) {
            const QString& text = device.texts()[static_cast<qsizetype>(i)];
            const bool isTitle = text == QLatin1String("MACD(12,26,9)");
            const bool isValue = std::any_of(labels.begin(), labels.end(),
                                             [&](const QString& l) { return text.startsWith(l); });
            // Leaves out the scale values, which stand on the axis by design.
            if (!isTitle && !isValue) continue;
            EXPECT_LE(device.boxes()[i].right(), right + 0.5) << text.toStdString();
            title = title || isTitle;
            if (isValue) {
                // The n-th value found must carry the n-th label. A legend cut after DIF passes,
                // but one that dropped DEA and still wrote MACD would fail.
                EXPECT_TRUE(text.startsWith(labels[values])) << "in order, none skipped";
                ++values;
            }
        }
        EXPECT_TRUE(title);
        // On the narrow panes the count may vary with the font, so order and right edge are
        // checked there but no number.
        if (c.shownValues >= 0) {
            EXPECT_EQ(values, c.shownValues);
        }
        pane_.reset();
        manager_->removeAllIndicator(false);
    }
    chart_.axis = 0;
}

class TdcmpPane : public SubIndicatorPane {
  protected:
    // The event carries the code and the time but no price, so the price is put into the chart's
    // stock before posting. The stock must have been set by then.
    void quote(const std::string& code, double price, std::int64_t time) {
        chart_.stock->tAdvQuote->fPrice = price;
        post(topics::kUpdateAdvance, topics::CustomEventData{0, time, code});
    }
};

TEST_F(TdcmpPane, SamplesTheChartsOwnQuotesAsTheyArrive) {
    // Set before the pane is made, since quotes are matched against the chart's own instrument;
    // the line after pins the joined form the events have to use.
    chart_.stock = std::make_unique<StockInfo>("Au(T+D)", "ICBCM");
    ASSERT_EQ(chart_.stock->strCodeMarket, "Au(T+D).ICBCM");
    OutIndicatorBaseWidget* pane = makePane(T::Tdcmp);
    EXPECT_EQ(blueBars(pane->grab().toImage()), 0);
    // Noted after the first picture, so that builds caused by setting the pane up do not count.
    const int builds = pane->builds();

    // This also writes 3500 into the chart's own stock, so the code in the event is the one thing
    // that marks the quote as foreign.
    quote("rb2410.SHF", 3500, 100);
    EXPECT_EQ(blueBars(pane->grab().toImage()), 0) << "another instrument's quote is ignored";

    // A price is compared with the one before it, not with all seen so far: 560.5 adds a bar,
    // 560.5 again none, 561.0 one and the return to 560.5 another, 3 in all.
    quote("Au(T+D).ICBCM", 560.5, 100);
    quote("Au(T+D).ICBCM", 560.5, 101);
    quote("Au(T+D).ICBCM", 561.0, 102);
    quote("Au(T+D).ICBCM", 560.5, 103);
    const QImage sampled = pane->grab().toImage();
    keepPicture(sampled, "sub-Tdcmp-sampled");
    // Slot 0 is centred on the left edge, so its bar shows half of itself.
    EXPECT_EQ(blueBars(sampled), 3) << "a repeated price adds nothing, a returning one does";
    EXPECT_EQ(pane->builds(), builds) << "samples repaint the pane without rebuilding it";
}

}  // namespace
}  // namespace quillon
