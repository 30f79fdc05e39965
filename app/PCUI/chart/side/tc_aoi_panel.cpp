/*
 * Shows an instrument's commentary paragraphs in a scrolling frame, one frame at a time. The
 * opener listens for a topic carrying the instrument's code, looks up the feed's record and shows
 * the panel through a dialog route. The feed's bPanelShowing is the shared lock: open() raises it,
 * and both the panel's destructor and the end of the route lower it.
 */
#include "app/PCUI/chart/side/tc_aoi_panel.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/DataBase/quotes/tc_point_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/own_texts.h"
#include "engine/core/engine.h"
#include "engine/core/unawaited.h"

namespace quillon {

TcAoiPanel::TcAoiPanel(std::vector<std::string> paragraphs, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), paragraphs_(std::move(paragraphs)) {
    setObjectName(QStringLiteral("tcAoiPanel"));
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The labels are built once from the panel's own copy of the paragraphs, so later changes in
    // the feed do not reach an open panel.
    for (const std::string& text : paragraphs_) {
        auto* label = new QLabel(QString::fromStdString(text));
        // The service's commentary: text, never markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFont(Font::Font_DefaultSize_NormalWeight().font());
        label->setContentsMargins(12, 6, 12, 6);
        rows->addWidget(label);
    }
    // The stretch takes the spare height, which keeps a short commentary at the top instead of
    // spreading its labels.
    rows->addStretch(1);
    auto* scroll = sideScroll(column);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(singleBg(scroll, {.bShowTitleLine = false,
                                        .height = kHeight,
                                        .title = Own().indicatorTcaoiTitle(),
                                        .width = kWidth}));
    initState();
}

TcAoiPanel::~TcAoiPanel() {
    TCPointData::GetInstance().bPanelShowing = false;
}

TcAoiOpener::TcAoiOpener() {
    request_ = observe(topics::kTcPoint, [this](const std::string& code) {
        open(code, HomeContext::buildContext());
    });
}

bool TcAoiOpener::open(const std::string& code, QWidget* context) {
    TCPointData& feed = TCPointData::GetInstance();
    const STTCPointData* record = feed.getTcPointData(code);
    // The tests come before the flag is raised, so a refused request leaves it as it was.
    if (!record || feed.bPanelShowing || !context || !Navigator::of(context)) return false;
    // Raised before the route is started, so a second request that arrives while the first is
    // still opening is refused.
    feed.bPanelShowing = true;
    // The paragraphs are copied into the builder, which therefore does not depend on the feed's
    // record when it runs.
    const engine::Future<QVariant> shown = DialogRoute::show(
        context, [paragraphs = record->vtParagraph] { return new TcAoiPanel(paragraphs); },
        {.barrierDismissible = true, .barrierColor = Qt::transparent});
    // Closed, or never shown because the route failed: the next request may open it again. A
    // closing window ends its route after its stores, so the feed is looked up, not kept.
    shown.then([](const engine::Result<QVariant>&) {
        if (engine::Engine* window = engine::Engine::current())
            if (TCPointData* kept = window->findSingleton<TCPointData>())
                kept->bPanelShowing = false;
    });
    // Nobody needs the dialog's value, so it is mapped to an empty unit before the future is let
    // go.
    engine::leaveUnawaited(shown.map([](const QVariant&) { return engine::Unit{}; }),
                           "pivot commentary");
    return true;
}

}  // namespace quillon
