/*
 * Builds the form that edits one indicator's settings: period fields with steppers, drop-downs for
 * enumerated values, and a row per line with its visibility, colour and width. Edits go to
 * `IndicatorSettingState`, and the painters and `refillFields` read the values back from there, so
 * the state is the one source of what is shown. With `bInPanel` the page is only the scrolling
 * body; otherwise it has a title, reset, cancel and OK, and `openIndicatorSettingPage` shows it in
 * a route of its own. The drop-down and the colour picker report through callbacks that may run
 * after the page has gone.
 */
#include "app/UI/Indicator/indicator_setting_page.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_texts.h"
#include "app/UI/Indicator/IndicatorData/indicator_base.h"
#include "app/UI/Indicator/indicator_color_picker.h"
#include "app/UI/Indicator/indicator_page_style.h"
#include "app/UI/Indicator/indicator_setting_state.h"
#include "app/UI/Indicator/indicator_tap_box.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

using indicator_style::label;
using indicator_style::px;

constexpr char32_t kResetGlyph = 58817;
constexpr char32_t kDownGlyph = 58669;
constexpr QRgb kAccent = 0xFFFE7241;

using TapBox = IndicatorTapBox;

// The outlined 180 × 32 box of the inputs and drop-downs.
void paintOutline(QPainter& p, const QRectF& r) {
    p.setPen(QPen(SkinMgr::OutLine(), 1));
    p.setBrush(Qt::NoBrush);
    // A pen of width 1 is centred on its path, so the half-pixel inset keeps the whole stroke
    // inside the box and on whole pixels: a width of 180 runs from 0.5 to 179.5.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// A 16 px glyph of the icon font centred in the box.
void paintGlyph(QPainter& p, const QRectF& r, char32_t glyph, QColor color) {
    const double size = px(16);
    IconGlyphs::paint(p, glyph,
                      QRectF(r.center() - QPointF(size / 2, size / 2), QSizeF(size, size)), color);
}

// The standard minus and plus icons of the period steppers.
void paintStep(QPainter& p, const QRectF& r, bool plus, QColor color) {
    // At scale 1 this is 4.8, so each stroke is 9.6 long, with a pen of max(1.5, 1.6) = 1.6.
    const double half = px(16) * 0.3;
    const QPointF c = r.center();
    p.setPen(QPen(color, std::max(1.5, px(16) / 10.0), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c - QPointF(half, 0), c + QPointF(half, 0));
    if (plus) p.drawLine(c - QPointF(0, half), c + QPointF(0, half));
}

}  // namespace

// The list of values for one drop-down. A tap only records the value and hides the list; the
// destructor passes the result on.
IndicatorMenuItem::IndicatorMenuItem(const IndicatorSettingBase& setting, std::size_t index,
                                     std::function<void(std::optional<std::int64_t>)> onSelect)
    : onSelect_(std::move(onSelect)) {
    auto* frame = new QWidget(this);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    frame->setPalette(palette);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, px(16), 0, px(16));
    column->setSpacing(px(6));
    // The options run from 0 up to and including the maximum, so a maximum of 3 gives four. An
    // index without a maximum counts as 0 and leaves one option.
    const std::int64_t max = index < setting.vtPeriodMax.size() ? setting.vtPeriodMax[index] : 0;
    for (std::int64_t value = 0; value <= max; ++value) {
        const QString text = shownIndicatorTitle(setting.convertPeriod(index, value));
        auto* option = new TapBox(
            QSize(px(180), px(24)),
            [text](QPainter& p, const QRectF& r, bool) {
                p.setFont(Font::Font_DefaultSize_NormalWeight().font());
                p.setPen(SkinMgr::Font());
                p.drawText(r, Qt::AlignCenter, text);
            },
            [this, value] {
                // Set before `hide()`, so that the value is in place whenever the closing leads to
                // the destructor.
                selValue = value;
                hide();
            });
        options_.push_back(option);
        column->addWidget(option);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(contentsMargins());
    outer->addWidget(frame);
    adjustSize();
}

// Reporting from here gives one call per list however it is closed. `onPressEnum` takes an empty
// value as no choice.
IndicatorMenuItem::~IndicatorMenuItem() {
    if (onSelect_) onSelect_(selValue);
}

// `state_` is created before anything else because `buildBody` reads the settings through it.
IndicatorSettingPage::IndicatorSettingPage(IndicatorBase& indicator, bool bInPanel, double fPadding,
                                           std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      state_(std::make_unique<IndicatorSettingState>(indicator, bInPanel)),
      onClose_(std::move(onClose)) {
    setObjectName(QString::fromLatin1(kObjectName));
    // A framed page whose indicator a rebuild (period, instrument, reconnect) or a removal
    // ended closes before OK could write to it.
    if (!bInPanel)
        indicatorsChanged_ = observe(topics::kChangeIndicator, [this] {
            // The topic also arrives for changes to other indicators, so the page stays open as
            // long as its own one still exists.
            if (!state_->indicator() && onClose_) onClose_();
        });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!bInPanel) {
        setFixedSize(px(kWidth), px(kHeight));
        auto* title = new QHBoxLayout;
        title->setContentsMargins(px(fPadding), px(12), px(fPadding), px(12));
        const QString name =
            intl::formatText(Own().indicatorSettingTitle(), {shownShortName(indicator.type)});
        title->addWidget(label(name, Font::Font_BigSize_BoldWeight()));
        title->addStretch();
        // As wide as its mark and its word need (English "Reset" is wider than 重置).
        const QString resetText = S().reset();
        const int resetWidth =
            px(20) +
            QFontMetrics(Font::Font_DefaultSize_NormalWeight().font()).horizontalAdvance(resetText);
        // At scale 1 the text starts at 20, after the 16 wide mark and a gap of 4. A word 36 wide
        // needs 56 and widens the button; one of 25 needs 45 and leaves it at 50.
        resetButton_ = new TapBox(
            QSize(std::max(px(50), resetWidth), px(20)),
            [resetText](QPainter& p, const QRectF& r, bool) {
                paintGlyph(p, QRectF(r.left(), r.top(), px(16), r.height()), kResetGlyph,
                           SkinMgr::LightFont());
                p.setFont(Font::Font_DefaultSize_NormalWeight().font());
                p.setPen(SkinMgr::LightFont());
                p.drawText(r.adjusted(px(20), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                           resetText);
            },
            [this] { onPressRecover(); });
        title->addWidget(resetButton_);
        column->addLayout(title);
        QWidget* line = indicator_style::line();
        column->addWidget(line);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the width of the view, so that only its height scrolls as long as the
    // rows fit across.
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildBody(fPadding));
    column->addWidget(scroll, 1);
    if (!bInPanel) {
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(px(15), px(10), px(15), px(10));
        cancelButton_ =
            indicatorTextButton(S().messageByName("cancel"), QSize(px(140), px(32)),
                                SkinMgr::MinorBg(), SkinMgr::Font(), [this] { onPressCancel(); });
        okButton_ =
            indicatorTextButton(S().messageByName("ok"), QSize(px(140), px(32)),
                                QColor::fromRgba(kAccent), Qt::white, [this] { onPressOK(); });
        buttons->addWidget(cancelButton_);
        buttons->addStretch();
        buttons->addWidget(okButton_);
        column->addLayout(buttons);
    }
}

// The child widgets are deleted by the `QWidget` base only after this class's members, `state_`
// among them, are gone. The filters therefore come off here, while the fields and the state both
// still exist.
IndicatorSettingPage::~IndicatorSettingPage() {
    // Fields that lose the focus while the page goes say nothing any more.
    for (const QPointer<QLineEdit>& field : fields_)
        if (field) field->removeEventFilter(this);
    state_->close();
}

// Lays out the period rows, then the drop-downs, then the line rows. The positions in the
// settings' lists double as indexes into the widget lists, which `refillFields` and the tap
// handlers depend on.
QWidget* IndicatorSettingPage::buildBody(double fPadding) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(px(fPadding), px(16), px(fPadding), 0);
    column->setSpacing(px(8));
    IndicatorSettingBase& setting = state_->setting();
    const TextStyle small = Font::LightFont_SmallSize_NormalWeight();
    // Captures locals by reference, so it must not be kept beyond this function, unlike the
    // painters and tap handlers below, which capture by value.
    auto row = [&](const QString& title, QWidget* right) {
        auto* r = new QHBoxLayout;
        r->setSpacing(0);
        QLabel* l = label(title, small);
        l->setFixedHeight(px(32));
        r->addWidget(l, 1);
        r->addWidget(right);
        column->addLayout(r);
    };

    // The lists are filled with nulls up front so that an index stays the field's own even where a
    // row is left out. With the titles "A", "" and "B", `fields_[1]` stays null, "B" is at 2 and
    // `periodRowCount` gives 2.
    fields_.assign(state_->fieldCount(), nullptr);
    adds_.assign(state_->fieldCount(), nullptr);
    subs_.assign(state_->fieldCount(), nullptr);
    for (std::size_t i = 0; i < state_->fieldCount(); ++i) {
        // Needs at least `fieldCount()` titles; the index is not checked.
        const std::string& title = setting.vtPeriodTitle[i];
        if (title.empty()) continue;
        // Used only for its outline: it has no tap handler, and the arrow cursor below keeps it
        // from looking like a button.
        auto* box = new TapBox(QSize(px(180), px(32)),
                               [](QPainter& p, const QRectF& r, bool) { paintOutline(p, r); }, {});
        box->setCursor(Qt::ArrowCursor);
        auto* inner = new QHBoxLayout(box);
        inner->setContentsMargins(px(4), 0, px(4), 0);
        auto glyphButton = [this, i](bool add) {
            return new TapBox(
                QSize(px(24), px(32)),
                [add](QPainter& p, const QRectF& r, bool) {
                    paintStep(p, r, add, SkinMgr::LightFont());
                },
                [this, i, add] {
                    // The state works out the new value; the fields hold copies of the text and
                    // have to be refilled to show it.
                    add ? state_->onPressAdd(i) : state_->onPressSub(i);
                    refillFields();
                });
        };
        subs_[i] = glyphButton(false);
        adds_[i] = glyphButton(true);
        auto* field = new QLineEdit(QString::fromStdString(state_->fieldText(i)));
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setPlaceholderText(QString::fromStdString(state_->fieldHint(i)));
        // Leaving a field is seen in `eventFilter`, which has the state check the text.
        field->installEventFilter(this);
        // `textEdited` fires for the user's typing but not for `setText`, so refilling a field
        // does not come back here as an edit.
        connect(field, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { state_->onTextChanged(i, text.toStdString()); });
        fields_[i] = field;
        inner->addWidget(subs_[i]);
        inner->addWidget(field, 1);
        inner->addWidget(adds_[i]);
        row(shownIndicatorTitle(title), box);
    }
    // Tests for titles and not for rows shown, so a list of blank titles still gets the divider.
    if (!setting.vtPeriodTitle.empty()) {
        QWidget* divider = indicator_style::line();
        column->addWidget(divider);
    }
    if (setting.vtEnumTitle) {
        const std::size_t first = setting.vtPeriodTitle.size();
        for (std::size_t j = 0; j < setting.vtEnumTitle->size(); ++j) {
            const std::size_t line = first + j;
            auto* box = new TapBox(
                QSize(px(180), px(32)),
                [this, line](QPainter& p, const QRectF& r, bool) {
                    paintOutline(p, r);
                    // Fetched at each paint, so a repaint shows a new choice. A line beyond
                    // `vtLine` is drawn as an empty box.
                    const IndicatorSettingBase& s = state_->setting();
                    const QString text =
                        line < s.vtLine.size()
                            ? shownIndicatorTitle(s.convertPeriod(line, s.vtLine[line].period))
                            : QString();
                    p.setFont(Font::Font_DefaultSize_NormalWeight().font());
                    p.setPen(SkinMgr::Font());
                    p.drawText(r.adjusted(px(16), 0, -px(24), 0), Qt::AlignVCenter, text);
                    paintGlyph(p, QRectF(r.right() - px(24), r.top(), px(20), r.height()),
                               kDownGlyph, SkinMgr::LightFont());
                },
                [this, line] { onPressEnum(line); });
            // Every drop-down adds its box, so the position here equals `j`; `onPressEnum` finds
            // the box by it.
            enumBoxes_.push_back(box);
            row(shownIndicatorTitle((*setting.vtEnumTitle)[j]), box);
        }
    }
    // Null-filled like the field lists, so that `checks_[k]` belongs to line `k` even when earlier
    // lines have no row.
    checks_.assign(setting.vtLineTitle.size(), nullptr);
    if (!setting.vtLineTitle.empty()) column->addSpacing(px(8));
    for (std::size_t k = 0; k < setting.vtLineTitle.size(); ++k) {
        // A line needs both a title and an entry in `vtLine` to get a row.
        if (setting.vtLineTitle[k].empty() || k >= setting.vtLine.size()) continue;
        auto* lineRow = new QHBoxLayout;
        lineRow->setSpacing(px(4));
        auto* check = new RoundCheckBox(
            setting.vtLine[k].visible, [this, k](bool v) { state_->setLineVisible(k, v); }, 16,
            QMarginsF());
        checks_[k] = check;
        lineRow->addWidget(check);
        QLabel* l = label(shownIndicatorTitle(setting.vtLineTitle[k]), small);
        l->setFixedHeight(px(32));
        lineRow->addWidget(l, 1);
        auto* style = new TapBox(
            QSize(px(180), px(32)),
            [this, k](QPainter& p, const QRectF& r, bool) {
                paintOutline(p, r);
                // The index was checked when the row was built and is not checked again, so
                // `vtLine` must keep at least `k` + 1 entries while the page lives.
                const IndicatorLine& line = state_->setting().vtLine[k];
                const QColor color = QColor::fromRgba(line.color);
                // Swatch 16, gap 8 and sample 36 make 60. In a box 180 wide at scale 1 the group
                // starts at 90 - 30 = 60, and the sample runs from 84 to 120.
                const double w = px(16) + px(8) + px(36);
                const double x = r.center().x() - w / 2;
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawRoundedRect(QRectF(x, r.center().y() - px(8), px(16), px(16)), 2, 2);
                // The sample is as thick as the line itself, but at least 1 so that a thinner line
                // can still be seen.
                p.drawRect(QRectF(x + px(24), r.center().y() - line.width / 2, px(36),
                                  std::max(1.0, line.width)));
                paintGlyph(p, QRectF(r.right() - px(24), r.top(), px(20), r.height()), kDownGlyph,
                           SkinMgr::LightFont());
            },
            [this, k] { onPressLineColor(k); });
        styleBoxes_.resize(k + 1);
        styleBoxes_[k] = style;
        lineRow->addWidget(style);
        column->addLayout(lineRow);
    }
    column->addStretch();
    return body;
}

QLineEdit* IndicatorSettingPage::periodField(std::size_t i) const {
    // Null for an index out of range, for a field without a row and for a widget that has been
    // deleted; the three getters below answer alike.
    return i < fields_.size() ? fields_[i].data() : nullptr;
}
QWidget* IndicatorSettingPage::addButton(std::size_t i) const {
    return i < adds_.size() ? adds_[i].data() : nullptr;
}
QWidget* IndicatorSettingPage::subButton(std::size_t i) const {
    return i < subs_.size() ? subs_[i].data() : nullptr;
}
QWidget* IndicatorSettingPage::lineCheck(std::size_t line) const {
    return line < checks_.size() ? checks_[line].data() : nullptr;
}

// Counts the rows really built, which is fewer than `fieldCount()` when some titles are blank.
int IndicatorSettingPage::periodRowCount() const {
    return static_cast<int>(
        std::count_if(fields_.begin(), fields_.end(), [](const auto& f) { return f != nullptr; }));
}

// Copies the state's values back into the widgets that hold their own: the period fields and the
// check boxes. The drop-downs and line styles hold no copy and read the state when painted.
void IndicatorSettingPage::refillFields() {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]) fields_[i]->setText(QString::fromStdString(state_->fieldText(i)));
    for (std::size_t k = 0; k < checks_.size(); ++k)
        if (auto* check = static_cast<RoundCheckBox*>(checks_[k].data()))
            check->setValue(state_->setting().vtLine[k].visible);
    update();
}

// `onFocusLost` may change the value, so the text is read back from the state afterwards. The
// event is only watched: the base class's answer lets it go on to the field, which needs it for
// its own focus handling.
bool IndicatorSettingPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut)
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i] == watched) {
                state_->onFocusLost(i);
                fields_[i]->setText(QString::fromStdString(state_->fieldText(i)));
            }
    return QWidget::eventFilter(watched, event);
}

void IndicatorSettingPage::onPressOK() {
    // A field still being typed in is checked first, as leaving it would.
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] && fields_[i]->hasFocus()) {
            // A tap on OK need not take the focus from the field, so its focus-out check may not
            // have run yet. It has to happen before the state's `onPressOK`.
            state_->onFocusLost(i);
            fields_[i]->setText(QString::fromStdString(state_->fieldText(i)));
        }
    // The page closes only if the state accepts; on a refusal it stays open with the user's
    // entries.
    if (state_->onPressOK() && onClose_) onClose_();
}

// Writes nothing itself; the state is closed by the destructor when the page goes.
void IndicatorSettingPage::onPressCancel() {
    if (onClose_) onClose_();
}

void IndicatorSettingPage::onPressEnum(std::size_t line) {
    const std::size_t j = line - state_->setting().vtPeriodTitle.size();
    if (j >= enumBoxes_.size() || !enumBoxes_[j]) return;
    QPointer<IndicatorSettingPage> page(this);
    auto* menu = new IndicatorMenuItem(state_->setting(), line,
                                       [page, line](std::optional<std::int64_t> value) {
                                           // Called from the list's destructor, possibly after the
                                           // page has gone, hence the guarded pointer. No value
                                           // means that nothing was picked, and the setting stays
                                           // as it is.
                                           if (!page || !value) return;
                                           // Applied after the closing list's frame.
                                           engine::singleShot(0, page.data(), [page, line, value] {
                                               // Checked once more because the page can go between
                                               // the list's closing and this deferred call. It
                                               // repaints only if the state reports that it took
                                               // the value.
                                               if (page && page->state_->onSelectEnum(line, *value))
                                                   page->update();
                                           });
                                       });
    menu_ = menu;
    // The pop-up is placed in window coordinates. At scale 1, 36 below the box's top leaves a gap
    // of 4 under its height of 32.
    const QPointF corner = enumBoxes_[j]->mapTo(window(), QPointF(0, 0));
    menu->show(this, corner + QPointF(0, px(36)));
}

void IndicatorSettingPage::onPressLineColor(std::size_t line) {
    // Turns away lines without a row, which are either a null entry or beyond the end of the list.
    if (line >= styleBoxes_.size() || !styleBoxes_[line]) return;
    const IndicatorLine& current = state_->setting().vtLine[line];
    QPointer<IndicatorSettingPage> page(this);
    auto* picker = new IndicatorColorPicker(
        current.color, current.width, [page, line](std::uint32_t color, double width) {
            // The page is checked here and again in the deferred call, as it can be deleted before
            // either one runs.
            if (!page) return;
            // Applied after the closing picker's frame.
            engine::singleShot(0, page.data(), [page, line, color, width] {
                if (!page) return;
                page->state_->setLineStyle(line, color, width);
                page->update();
            });
        });
    picker_ = picker;
    const QPointF corner = styleBoxes_[line]->mapTo(window(), QPointF(0, 0));
    // Starts 46 scaled pixels to the left of the style box and, like the drop-down list, 36 below
    // its top.
    picker->show(this, corner + QPointF(px(-46), px(36)));
}

void IndicatorSettingPage::onPressRecover() {
    // The state is reset first and the widgets are refilled from it after; the other way round
    // they would keep showing the old values.
    state_->onPressRecover();
    refillFields();
}

namespace {

// The route of the framed page; a tap outside or Escape closes it, which is a cancel.
class IndicatorSettingPageRoute : public PopupPanel {
  public:
    explicit IndicatorSettingPageRoute(IndicatorBase& indicator)
        : PopupPanel({.isDimissible = true,
                      .isNoBarrier = false,
                      .settings = QStringLiteral("IndicatorSettingPage")}),
          indicator_(indicator.ref()) {}

    QWidget* singleContainer(QWidget*) override {
        IndicatorBase* indicator = indicator_.get();
        // Ended before the route was built: an empty pop-up that a tap outside dismisses.
        if (!indicator) return new QWidget;
        // The page does not close itself: OK, cancel and the loss of its indicator all come
        // through this callback, which hides the route. The route must therefore outlive the page.
        auto* page = new IndicatorSettingPage(*indicator, false, 12, [this] { hide(); });
        return BasePageState::singleBg(
            page, {.height = IndicatorSettingPage::kHeight, .width = IndicatorSettingPage::kWidth});
    }

  private:
    // A live reference and not a pointer, because the indicator can end between the push and the
    // building of the page.
    LiveRef<IndicatorBase> indicator_;
};

}  // namespace

void openIndicatorSettingPage(QWidget* context, IndicatorBase& indicator) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    // An indicator without settings is turned away as well, since the page is built from them.
    if (!navigator || !indicator.setting) {
        LogUtils::e("indicators: no window to open the settings page in");
        return;
    }
    navigator->push(std::make_unique<IndicatorSettingPageRoute>(indicator));
}

}  // namespace quillon
