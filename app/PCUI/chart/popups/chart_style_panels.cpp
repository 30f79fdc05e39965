/*
 * Builds the two modal dialogs that store a chart's style under a name and that apply or delete
 * stored styles. An open call pushes a route, which creates the panel and hands it a callback that
 * hides the route again. Both panels fill their list from the vtStyle vector of the ChartStyleData
 * singleton, once as it stands and again when loadStyle has finished. Rows carry indexes into that
 * vector, so a deletion made in a panel is followed by a refill. A rebuild replaces the whole
 * body, while the old widgets die later, since the running click may come from one of them.
 */
#include "app/PCUI/chart/popups/chart_style_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "app/DataBase/kline/chart_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/ink_splash.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr char32_t kDeleteGlyph = 0xE53C;
constexpr double kSideMargin = 16;
constexpr double kRowHeight = 40;
constexpr double kIconSize = 20;
// Two buttons take 320 of the 328 that a 360 wide dialog has left after its two side margins of
// 16, so only 8 remain for the gaps. A wider button or margin needs a wider dialog.
constexpr double kButtonWidth = 160;
constexpr double kButtonHeight = 40;

// A dialog as a modal route with a transparent barrier.
template <class Panel>
class StyleRoute final : public PopupPanel {
  public:
    // The chart is kept by reference and passed on to the panel, so it has to outlive both the
    // route and the panel.
    explicit StyleRoute(KLineParse& chart) : PopupPanel({}), chart_(chart) {}
    QWidget* singleContainer(QWidget*) override {
        // The close callback captures this route, so the panel may call it only while the route
        // exists.
        return new Panel(chart_, [this] { hide(); });
    }

  private:
    KLineParse& chart_;
};

// A null context and a context without a navigator end the same way: an error is logged with the
// dialog's name and nothing opens.
template <class Panel>
void openRoute(KLineParse& chart, QWidget* context, const char* what) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        LogUtils::e(std::string("chart styles: no window to open the ") + what + " in");
        return;
    }
    navigator->push(std::make_unique<StyleRoute<Panel>>(chart));
}

QWidget* rule() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    // HexArgb writes the alpha into the colour name, as in #80ff0000 for a half transparent red,
    // so a translucent line colour survives the trip through the style sheet.
    line->setStyleSheet(
        QStringLiteral("background: %1").arg(SkinMgr::Line().name(QColor::HexArgb)));
    return line;
}

// The object name does not depend on the language of the button text, so a lookup by name keeps
// working when the text changes.
QWidget* dialogButton(const QString& text, bool accent, std::function<void()> onTap,
                      const char* name) {
    const TextStyle& style =
        accent ? Font::White_DefaultSize_NormalWeight() : Font::Font_DefaultSize_NormalWeight();
    QLabel* label = MyTextStyle::label(text, style);
    label->setAlignment(Qt::AlignCenter);
    auto* button = new MyMaterialButton(label, std::move(onTap),
                                        {.color = accent ? SkinMgr::Orange() : SkinMgr::BtnBg(),
                                         .textColor = accent ? QColor(Qt::white) : SkinMgr::Font(),
                                         .minWidth = kButtonWidth,
                                         .height = kButtonHeight,
                                         .shape = roundedRectInkShape(4)});
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(UiScale::size(kButtonWidth, kButtonHeight));
    return button;
}

// One stored style: its name at the left and a delete icon at the right. With `onTap` the row
// takes the hover colour and a tap anywhere but on the icon runs it.
QWidget* styleRow(const QString& name, const QString& deleteTip, std::function<void()> onDelete,
                  std::function<void()> onTap, QWidget*& icon) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(UiScale::margins(8, 0, 8, 0));
    line->setSpacing(UiScale::px(8));
    QLabel* label = MyTextStyle::label(name, Font::Font_DefaultSize_NormalWeight());
    label->setObjectName(QStringLiteral("styleName"));
    // The name takes the stretch, which pushes the delete icon to the right edge whatever the
    // length of the name.
    line->addWidget(label, 1);
    auto* remove = new HoverLightIcon(SkinMgr::iconHover(), SkinMgr::iconDefault(), kDeleteGlyph,
                                      kIconSize, std::move(onDelete));
    remove->setObjectName(QStringLiteral("styleDelete"));
    remove->setToolTip(deleteTip);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setFixedSize(UiScale::size(kIconSize, kIconSize));
    line->addWidget(remove);
    // With a tap handler the returned widget is a container around this content, so the icon is
    // handed out separately for callers that need it.
    icon = remove;
    // Without a tap handler the bare content is the row: it has the same height but no hover
    // colour.
    if (!onTap) {
        content->setFixedHeight(UiScale::px(kRowHeight));
        return content;
    }
    auto* row = new HoverLightContainer(
        content, SkinMgr::PrimaryBg(), SkinMgr::Panel(),
        {.height = kRowHeight, .alignment = Qt::AlignVCenter, .onTap = std::move(onTap)});
    row->setFixedHeight(UiScale::px(kRowHeight));
    return row;
}

// Either empty is set and both vectors are empty, or empty is null and rows[i] and icons[i] belong
// to the stored style i.
struct StyleListParts {
    QWidget* empty = nullptr;
    std::vector<QWidget*> rows;
    std::vector<QWidget*> icons;
};

// Fills `host` with the stored styles, or with the empty-list block when there are none. The
// old content goes later: a delete icon asks for this from inside its own click.
StyleListParts fillStyleList(QVBoxLayout* host, const QString& deleteTip,
                             const std::function<void(std::size_t)>& onDelete,
                             const std::function<void(std::size_t)>& onTap) {
    // takeAt passes the layout item to the caller, and deleting the item does not delete its
    // widget. Both therefore have to be disposed of here, each in its own way.
    while (QLayoutItem* item = host->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater waits for the event loop, so without hide the old rows would stay
            // visible beside the new ones until then.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    StyleListParts parts;
    const std::vector<ChartInfo>& styles = ChartStyleData::GetInstance().vtStyle;
    if (styles.empty()) {
        parts.empty = NoDataWidget::noDataUI();
        host->addWidget(parts.empty, 1);
        return parts;
    }
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // The line goes before a row and not after it, so three styles get two lines and none
        // trails the last row.
        if (i > 0) column->addWidget(rule());
        QWidget* icon = nullptr;
        std::function<void()> tap;
        // The handler is copied into the lambda, because the reference parameter ends with this
        // call while the row lives on. Without a handler, tap stays empty, which is how styleRow
        // knows to build a plain row.
        if (onTap) tap = [onTap, i] { onTap(i); };
        // The index is fixed when the row is built. After style 1 of three is deleted, the old
        // style 2 becomes style 1, so rows built before the deletion would point at the wrong
        // entry and must be replaced.
        QWidget* row = styleRow(
            QString::fromStdString(styles[i].name), deleteTip, [onDelete, i] { onDelete(i); },
            std::move(tap), icon);
        row->setObjectName(QStringLiteral("styleRow%1").arg(i));
        column->addWidget(row);
        parts.rows.push_back(row);
        parts.icons.push_back(icon);
    }
    // Takes up the free height below a short list, so that the rows stay together at the top.
    column->addStretch(1);
    host->addWidget(new MyScrollbar(transparentScrollArea(rows)), 1);
    return parts;
}

// The column inside the panel background: the top row, a rule, the list, the buttons.
QVBoxLayout* dialogColumn(QWidget* body, QWidget* top, QVBoxLayout*& list, QHBoxLayout* buttons) {
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(UiScale::margins(kSideMargin, 4, kSideMargin, 16));
    column->setSpacing(0);
    column->addWidget(top);
    column->addSpacing(UiScale::px(12));
    column->addWidget(rule());
    // The caller keeps this pointer to refill the list later. It belongs to the column, so it is
    // replaced together with the body on a rebuild.
    list = new QVBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    column->addLayout(list, 1);
    column->addSpacing(UiScale::px(12));
    column->addLayout(buttons);
    return column;
}

// Replaces what the control shows by a new panel background around `body`.
void showBody(QWidget* control, QPointer<QWidget>& current, QWidget* body, const QString& title,
              double width, double height) {
    // Null on the first build. Later the old background is hidden at once, so that it takes no
    // room in the layout beside the new one while it waits for deletion.
    if (current) {
        current->hide();
        current->deleteLater();
    }
    QWidget* bg = BasePageState::singleBg(
        body, {.bShowTitleLine = false, .height = height, .title = title, .width = width});
    current = bg;
    // A widget can have only one layout, so it is made for the first body and reused for later
    // ones.
    if (!control->layout()) {
        auto* layout = new QVBoxLayout(control);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    control->layout()->addWidget(bg);
}

}  // namespace

// ---- Save ----

void ChartSaveStylePanel::open(KLineParse& chart, QWidget* context) {
    openRoute<ChartSaveStylePanel>(chart, context, "style save dialog");
}

ChartSaveStylePanel::ChartSaveStylePanel(KLineParse& chart, std::function<void()> close,
                                         QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart), close_(std::move(close)) {
    setObjectName(QStringLiteral("chartSaveStylePanel"));
    build();
    initState();
    // Loading may finish after the user has closed the dialog. The guarded pointer turns null when
    // the panel is deleted, and the refill is then skipped.
    QPointer<ChartSaveStylePanel> self(this);
    ChartStyleData::GetInstance().loadStyle().then([self](const auto&) {
        if (self) self->refreshList();
    });
}

ChartSaveStylePanel::~ChartSaveStylePanel() = default;

void ChartSaveStylePanel::build() {
    // Must be read before nameInput_ is replaced below. It carries a half-typed name over a
    // rebuild; on the first build there is no field yet and the text is empty.
    const QString typed = nameInput_ ? nameInput_->text() : QString();
    auto* body = new QWidget;
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(UiScale::px(8));
    row->addWidget(MyTextStyle::label(S().tName(), Font::LightFont_DefaultSize_NormalWeight()));
    nameInput_ = new QLineEdit;
    nameInput_->setObjectName(QStringLiteral("styleNameInput"));
    nameInput_->setFrame(false);
    // Qt counts UTF-16 units here, so a character outside the basic plane, such as many emoji,
    // uses two of the ten.
    nameInput_->setMaxLength(kMaxNameLength);
    nameInput_->setFont(Font::Font_DefaultSize_NormalWeight().font());
    nameInput_->setPlaceholderText(S().saveStyleTip());
    QPalette palette = BaseControl::inputPalette(nameInput_->palette());
    palette.setColor(QPalette::Highlight,
                     BaseControl::getThemeData(SkinMgr::s_iSkinIndex()).textSelectionColor);
    nameInput_->setPalette(palette);
    nameInput_->setText(typed);
    auto* frame =
        new MyContainer({.alignment = Qt::AlignVCenter,
                         .padding = QMarginsF(8, 0, 8, 0),
                         .decoration = BoxDecoration{.color = SkinMgr::InputBg(),
                                                     .border = BorderSide{SkinMgr::OutLine(), 1},
                                                     .borderRadius = 4},
                         .height = 32},
                        nameInput_);
    row->addWidget(frame, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    cancel_ = dialogButton(
        S().cancel(), false, [this] { onCancel(); }, "styleCancel");
    ok_ = dialogButton(
        S().ok(), true, [this] { onOk(); }, "styleOk");
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    dialogColumn(body, top, list_, buttons);
    // The order matters: dialogColumn sets list_ to the new layout, showBody puts the body on
    // screen, and only then does refreshList fill that layout.
    showBody(this, body_, body, S().saveChartStyle(), kWidth, kHeight);
    refreshList();
}

void ChartSaveStylePanel::rebuild() {
    build();
}

void ChartSaveStylePanel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // The field is focused when the dialog is shown, so the user can type the name without
    // clicking first.
    nameInput_->setFocus(Qt::OtherFocusReason);
}

void ChartSaveStylePanel::refreshList() {
    // The empty last argument means no tap handler: in this dialog the rows can be deleted but not
    // chosen.
    StyleListParts parts =
        fillStyleList(list_, S().delete_(), [this](std::size_t i) { deleteStyle(i); }, {});
    empty_ = parts.empty;
    rows_ = std::move(parts.rows);
    deleteIcons_ = std::move(parts.icons);
}

// Usually runs from inside the click of an icon that the refill discards, which works because the
// old rows are deleted only later.
void ChartSaveStylePanel::deleteStyle(std::size_t i) {
    ChartStyleData::GetInstance().deleteStyle(i);
    refreshList();
}

// A rejected name shows an error and leaves the dialog open with the text in place, so the user
// can correct it.
void ChartSaveStylePanel::onOk() {
    // Trimming comes before both checks, so a name of blanks counts as empty and " Blue " collides
    // with a stored "Blue".
    const std::string name = nameInput_->text().trimmed().toStdString();
    if (name.empty()) {
        GlobalDialogs::ShowError(Own().chartStyleNameEmpty().toStdString());
        return;
    }
    ChartStyleData& store = ChartStyleData::GetInstance();
    for (const ChartInfo& style : store.vtStyle) {
        // The comparison is exact and case-sensitive: "Blue" and "blue" can both be stored.
        if (style.name == name) {
            GlobalDialogs::ShowError(Own().chartStyleNameTaken().toStdString());
            return;
        }
    }
    store.addStyle(name, chart_.copyChartStyle());
    GlobalDialogs::ShowInfo(Own().chartStyleSaved().toStdString());
    // Saving closes through the same path as Cancel; by now the style is already in the store.
    onCancel();
}

void ChartSaveStylePanel::onCancel() {
    if (close_) close_();
}

// ---- Apply ----

// The switch of the period row: a track and a knob at 0.6 of the usual switch, the knob in the
// accent colour and at the right while on.
class ChartApplyStylePanel::PeriodSwitch final : public QWidget {
  public:
    static constexpr double kScale = 0.6;
    static constexpr double kTrackWidth = 36;
    static constexpr double kTrackHeight = 14;
    static constexpr double kKnob = 20;

    explicit PeriodSwitch(ChartApplyStylePanel* panel) : panel_(panel) {
        setObjectName(QStringLiteral("applyTimeSwitch"));
        setCursor(Qt::PointingHandCursor);
        // At a UI scale of 1 this gives 36 by 19.2 before rounding, larger than the 21.6 by 8.4
        // track, so there is some room to click around the drawing.
        setFixedSize(UiScale::size(kKnob * kScale * 3, kKnob * kScale * 1.6));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The state is read from the shared memory at paint time and not kept in the widget, so a
        // switch made by a rebuild shows the current choice.
        const bool on = ChartApplyStyleMemory::GetInstance().bApplyTimeType;
        const double unit = kScale * UiScale::factor();
        const double w = kTrackWidth * unit;
        const double h = kTrackHeight * unit;
        const double knob = kKnob * unit;
        const QRectF track((width() - w) / 2, (height() - h) / 2, w, h);
        QColor trackColor = on ? SkinMgr::Orange() : SkinMgr::DisableFont();
        trackColor.setAlphaF(on ? 0.5f : 0.6f);
        p.setPen(Qt::NoPen);
        p.setBrush(trackColor);
        p.drawRoundedRect(track, h / 2, h / 2);
        // The knob stays flush with the end of the track. At scale 1 the track runs from 7.2 to
        // 28.8 and the knob is 12 wide, so its centre is at 22.8 when on and 13.2 when off.
        const double x = on ? track.right() - knob / 2 : track.left() + knob / 2;
        const QPointF centre(x, height() / 2.0);
        p.setBrush(on ? SkinMgr::Orange() : QColor(0xFA, 0xFA, 0xFA));
        p.setPen(on ? Qt::NoPen : QPen(SkinMgr::OutLine(), 1));
        p.drawEllipse(centre, knob / 2, knob / 2);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release and only inside the widget, so dragging off before letting go leaves the
        // choice unchanged.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            panel_->switchApplyTime();
    }

  private:
    ChartApplyStylePanel* panel_;
};

void ChartApplyStylePanel::open(KLineParse& chart, QWidget* context) {
    openRoute<ChartApplyStylePanel>(chart, context, "style apply dialog");
}

ChartApplyStylePanel::ChartApplyStylePanel(KLineParse& chart, std::function<void()> close,
                                           QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart), close_(std::move(close)) {
    setObjectName(QStringLiteral("chartApplyStylePanel"));
    build();
    initState();
    // Guards the late refill in the same way as in the save dialog.
    QPointer<ChartApplyStylePanel> self(this);
    ChartStyleData::GetInstance().loadStyle().then([self](const auto&) {
        if (self) self->refreshList();
    });
}

ChartApplyStylePanel::~ChartApplyStylePanel() = default;

void ChartApplyStylePanel::build() {
    auto* body = new QWidget;
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(UiScale::px(8));
    row->addWidget(MyTextStyle::label(S().cKLine(), Font::LightFont_DefaultSize_NormalWeight()));
    switch_ = new PeriodSwitch(this);
    row->addWidget(switch_);
    row->addStretch(1);
    top->setFixedHeight(UiScale::px(32));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    cancel_ = dialogButton(
        S().cancel(), false, [this] { onCancel(); }, "styleCancel");
    deleteAll_ = dialogButton(
        S().deleteAll(), true, [this] { deleteAll(); }, "styleDeleteAll");
    // Three equal stretches share what the buttons leave, so the gaps at the sides and in the
    // middle are the same.
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(deleteAll_);
    buttons->addStretch(1);
    dialogColumn(body, top, list_, buttons);
    showBody(this, body_, body, S().applyChartStyle(), kWidth, kHeight);
    refreshList();
}

void ChartApplyStylePanel::rebuild() {
    build();
}

void ChartApplyStylePanel::refreshList() {
    // Unlike the save dialog, this one passes a tap handler, which turns the rows into buttons
    // that apply their style.
    StyleListParts parts = fillStyleList(
        list_, S().delete_(), [this](std::size_t i) { deleteStyle(i); },
        [this](std::size_t i) { applyStyle(i); });
    empty_ = parts.empty;
    rows_ = std::move(parts.rows);
    deleteIcons_ = std::move(parts.icons);
}

void ChartApplyStylePanel::deleteStyle(std::size_t i) {
    ChartStyleData::GetInstance().deleteStyle(i);
    refreshList();
}

void ChartApplyStylePanel::applyStyle(std::size_t i) {
    const std::vector<ChartInfo>& styles = ChartStyleData::GetInstance().vtStyle;
    // The row's index may be older than the store's present content, so it is checked before use;
    // a stale one past the end is logged and the dialog stays open.
    if (i >= styles.size()) {
        LogUtils::e("chart styles: no stored style " + std::to_string(i) + " to apply");
        return;
    }
    // A copy: what the paste posts may reach code that reloads the store.
    const ChartInfo style = styles[i];
    // The switch is read at the moment of the tap, so the last setting before it decides whether
    // the period is pasted too.
    chart_.pasteChartStyle(style, ChartApplyStyleMemory::GetInstance().bApplyTimeType);
    // The dialog closes before the message appears, and nothing after this line uses a member of
    // the panel.
    onCancel();
    GlobalDialogs::ShowInfo(Own().chartStyleApplied().toStdString());
}

void ChartApplyStylePanel::switchApplyTime() {
    // A reference into the singleton, so the flip outlasts this dialog and the next one opens with
    // the same choice.
    bool& on = ChartApplyStyleMemory::GetInstance().bApplyTimeType;
    on = !on;
    switch_->update();
}

void ChartApplyStylePanel::deleteAll() {
    ChartStyleData::GetInstance().deleteAllStyle();
    // The store is now empty, so the refill shows the empty-list block and the dialog stays open.
    refreshList();
}

void ChartApplyStylePanel::onCancel() {
    if (close_) close_();
}

// ---- Port ----

void WindowChartStyleDialogs::openSaveStyle(KLineParse& chart, QWidget* context) {
    // Both port methods only forward, so a missing window ends in the log entry of openRoute and
    // the caller is not told.
    ChartSaveStylePanel::open(chart, context);
}

void WindowChartStyleDialogs::openApplyStyle(KLineParse& chart, QWidget* context) {
    ChartApplyStylePanel::open(chart, context);
}

}  // namespace quillon
