#pragma once

#include <QLineF>
#include <QLinearGradient>
#include <QPixmap>
#include <QPolygonF>
#include <vector>

#include "app/PCData/font.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/ChartWindow/Painter/cross_painter.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"

namespace quillon {

// The layer painters of one candle painter, made with it, in the order they are made.
struct CandlePaintLayers {
    explicit CandlePaintLayers(KLineParse& chart)
        : grid(chart),
          indicator(chart),
          longShortArea(chart),
          gridPrice(chart),
          drawOrder(chart),
          drawTool(chart),
          cross(chart),
          candleInfo(chart),
          flashPoint(chart, 0, 4),
          overlay(chart),
          calendar(chart),
          nullBgText(chartFont(Font::DEFAULT_FONT_NAME(), 14 * uiScale()), 4),
          markText(chartFont(Font::DEFAULT_FONT_NAME(), Font::SMALL_FONT_SIZE()), 64) {}

    KlineGridPainter grid;
    KLineIndicatorPainter indicator;
    KLineLongShortAreaPainter longShortArea;
    KLineGridPricePainter gridPrice;
    KLineDrawOrderPainter drawOrder;
    KLineDrawToolPainter drawTool;
    KLineCrossPainter cross;
    KLineCandleInfoPainter candleInfo;
    KLineFlashPointPainter flashPoint;
    KLineOverlayPainter overlay;
    KLineCalendarPainter calendar;
    KLineSectionPainter section;

    // Buffers kept between frames.
    QPolygonF line;
    std::vector<QLineF> riseBars;
    std::vector<QLineF> fallBars;
    QLinearGradient areaGradient;
    double gradientHeight = -1;
    PixelLines candleLines;
    GroundBands ground;
    DashedLine openLine{5, 3};
    DashedLine minMaxDash{1, 2};
    TextCache nullBgText;
    TextCache markText;
    // Shown left of the oldest bar once there is no more history; decoded on first need.
    QPixmap loadingLeftBg;
    bool hasLoadingLeftBg = false;
};

}  // namespace quillon
