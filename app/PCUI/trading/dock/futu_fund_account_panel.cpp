/*
 * Lays out seventeen title and amount pairs in three striped columns above a button that opens a
 * configured URL. The constructor builds the labels with placeholder amounts, asks the positions
 * book for the funds and subscribes to its total-data topic. From then on amounts reach the labels
 * through updateShow(), which copies the book's ready-made texts by index, with bursts of posts
 * folded into one queued call. Column widths follow the panel's own width through resizeEvent().
 */
#include "app/PCUI/trading/dock/futu_fund_account_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/figure_label.h"
#include "engine/core/unawaited.h"

namespace quillon {

// The order is a contract with the book: updateShow() puts fundTexts()[i] beside title i, so
// moving a key here without moving its amount there mislabels money. A list shorter than kItems
// still compiles and leaves null keys at the end.
const std::array<const char*, FutuFundAccountPanel::kItems>& FutuFundAccountPanel::titleShow() {
    static const std::array<const char*, kItems> keys{
        "futures_tips_84",  "futures_tips_85", "futures_tips_86",  "OrderRecordLabel_4",
        "futures_tips_87",  "futures_tips_88", "futures_tips_89",  "OrderRecordLabel_2",
        "futures_tips_129", "recordTitle_0_5", "futures_tips_90",  "futures_tips_92",
        "futures_tips_131", "futures_tips_93", "futures_tips_132", "futures_tips_150",
        "futures_tips_151"};
    return keys;
}

// Up to 3 * 354 = 1062 the columns keep their base width, so at 900 the grid is wider than the
// panel and scrolls sideways. Beyond that the surplus is split evenly: 1200 gives 354 + 138 / 3 =
// 400.
double FutuFundAccountPanel::columnWidth(double available) {
    return available > 3 * kBaseWidth ? kBaseWidth + (available - 3 * kBaseWidth) / 3 : kBaseWidth;
}

FutuFundAccountPanel::FutuFundAccountPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuFundAccountPanel");
    // Opaque, so nothing of the table it replaced shows through its clear stripes.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, UiScale::px(6));
    column->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet("QScrollArea{background:transparent;border:none;}");
    auto* grid = new QWidget(scroll);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QColor stripe = SkinMgr::PrimaryBg();
    // Alpha 204 of 255 is 80 percent, so the panel colour still shows through the tinted rows.
    stripe.setAlpha(204);
    for (int i = 0; i < kItems; ++i) {
        auto* item = new QWidget(grid);
        item->setFixedHeight(UiScale::px(30));
        // Rows 0, 2 and 4 of every column are tinted, so the stripes run straight across.
        // Colours go through palettes: a style sheet per label makes every repaint slow.
        if ((i / 3) % 2 == 0) {
            item->setAutoFillBackground(true);
            QPalette tint = item->palette();
            tint.setColor(QPalette::Window, stripe);
            item->setPalette(tint);
        }
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(UiScale::px(8), 0, UiScale::px(8), 0);
        auto* title =
            new FigureLabel(NScrollControl::text(titleShow()[static_cast<std::size_t>(i)]), item);
        title->setFont(Font::LightFont_DefaultSize_NormalWeight().font());
        QPalette titleColours = title->palette();
        titleColours.setColor(QPalette::WindowText, SkinMgr::LightFont());
        title->setPalette(titleColours);
        auto* value = new FigureLabel("--", item);
        // The names run from futuFund0 to futuFund16 and carry the same index as value().
        value->setObjectName(QString("futuFund%1").arg(i));
        value->setFont(Font::Font_DefaultSize_NormalWeight().font());
        QPalette valueColours = value->palette();
        valueColours.setColor(QPalette::WindowText, SkinMgr::Font());
        value->setPalette(valueColours);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(title);
        row->addStretch(1);
        row->addWidget(value);
        values_[static_cast<std::size_t>(i)] = value;
        items_[static_cast<std::size_t>(i)] = item;
        // Items fill row by row: index 4 lands in row 1, column 1, and the last one, 16, in row 5,
        // column 1, leaving one cell empty.
        layout->addWidget(item, i / 3, i % 3);
    }
    // Rows 0 to 5 hold items; the empty row 6 takes all spare height, so the items stay packed at
    // the top.
    layout->setRowStretch(6, 1);
    // setWidget() switches the grid's background fill on, so the call that switches it off has to
    // come after this one.
    scroll->setWidget(grid);
    // The scroll area fills its widget with the default palette; the panel paints behind it.
    grid->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto* button = new QPushButton(NScrollControl::text("marginMonitoringCenter"), this);
    button->setObjectName("marginMonitoringCenter");
    button->setFixedHeight(UiScale::px(30));
    button->setFont(Font::Font_DefaultSize_NormalWeight().font());
    button->setStyleSheet(
        QString("QPushButton{background:%1;color:%2;border-radius:4px;"
                "padding:0 %3px;}")
            .arg(SkinMgr::PrimaryBg().name(QColor::HexArgb), SkinMgr::Font().name(QColor::HexArgb))
            .arg(UiScale::px(12)));
    // The address is read at each click, and an empty one makes the click do nothing.
    connect(button, &QPushButton::clicked, this, [] {
        const std::string url = Config::GetInstance().getString("marginMonitoringCenter");
        if (!url.empty())
            engine::leaveUnawaited(GlobalProcesses::launchURL(url), "open the margin centre");
    });
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(UiScale::px(8), 0, 0, 0);
    bottom->addWidget(button);
    bottom->addStretch(1);
    column->addLayout(bottom);

    FuturesPositions::GetInstance().getTotalData();
    // Every quote posts new totals: the table shows the last of a burst once.
    observers_.push_back(observe(topics::kUpdateFutuTotalData, this, [this] {
        // A queued repaint reads the book when it runs, so posts arriving before it need no call
        // of their own.
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the repaint, so a post made while updateShow() runs queues
                // another one instead of being lost.
                pending_ = false;
                updateShow();
            },
            Qt::QueuedConnection);
    }));
    // Shows what the book already holds, without waiting for the next post.
    updateShow();
}

// Until the book has fund texts every amount reads "--"; if the texts go away again, the next call
// brings the dashes back.
void FutuFundAccountPanel::updateShow() {
    const FuturesPositions& book = FuturesPositions::GetInstance();
    const bool has = book.hasFundTexts();
    for (int i = 0; i < kItems; ++i) {
        const QString text =
            has ? QString::fromStdString(book.fundTexts()[static_cast<std::size_t>(i)]) : "--";
        QLabel* value = values_[static_cast<std::size_t>(i)];
        // Only labels whose text differs are touched, so a quote that moves two amounts updates
        // two labels rather than seventeen.
        if (value->text() != text) value->setText(text);
    }
}

void FutuFundAccountPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double available = NScrollControl::availableWidth(*this);
    // Changes of height alone stop here. The start value of -1 differs from any real width, so the
    // first resize goes through.
    if (available == lastAvailable_) return;
    lastAvailable_ = available;
    // The width is worked out in unscaled units and scaled once, at the end.
    const int width = UiScale::px(columnWidth(available));
    for (QWidget* item : items_)
        item->setMinimumWidth(width);
}

}  // namespace quillon
