/*
 * Builds the level settings dialog and writes its edits straight into the drawing, without a
 * working copy. The widgets carry level or anchor indexes; each handler looks the drawing up again
 * through drawing(), gives up if it is gone, takes an undo step and only then changes it and
 * repaints. onOk() validates and writes the number fields once more, while storeLevels() saves the
 * shown flags and colours when the route pops. DrawingSetting is that route: it picks the body for
 * the kind of the selected drawing and triggers the storing.
 */
#include "app/UI/DrawTool/dialogs/drawing_setting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/DrawTool/draw_tool_fib.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/label_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/buttons/select_color_button.h"
#include "app/UI/common/controls/click_tracker.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/inputs/double_text_input_formatter.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr char32_t kResetGlyph = 0xE5AD;
constexpr QRgb kOrange = 0xFFFE7241;
constexpr double kMargin = 16;
// Ratios are shown with four decimals, so a shown ratio can always be edited back.
constexpr int kRatioDecimals = 4;

// A filled button with a centred text; a release inside after a press taps it.
class TextTap : public QWidget {
  public:
    TextTap(const QString& text, QColor fill, QColor ink, std::function<void()> onTap)
        : text_(text), fill_(fill), ink_(ink), onTap_(std::move(onTap)) {
        setFixedHeight(UiScale::px(DrawingLevelsSetting::kRowHeight));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        p.setPen(ink_);
        p.setFont(MyTextStyle{.fontSize = Font::DEFAULT_FONT_SIZE()}.font());
        p.drawText(rect(), Qt::AlignCenter, text_);
    }
    void mousePressEvent(QMouseEvent* e) override { click_.press(e); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // An empty onTap_ is tested for because calling an empty std::function throws.
        if (click_.release(e, rect()) && onTap_) onTap_();
    }

  private:
    QString text_;
    QColor fill_;
    QColor ink_;
    std::function<void()> onTap_;
    ClickTracker click_;
};

// A plain QWidget paints its Window colour only with autoFillBackground on, so both settings are
// needed for the line to show.
QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, SkinMgr::Line());
    line->setPalette(palette);
    return line;
}

FilteredLineEdit* numberField(double width, int decimals) {
    auto* field = new FilteredLineEdit;
    field->setFixedSize(UiScale::px(width), UiScale::px(DrawingLevelsSetting::kRowHeight));
    field->setAlignment(Qt::AlignCenter);
    field->setFormatters({DoubleTextInputFormatter(decimals).formatter()});
    field->setFont(MyTextStyle{.fontSize = Font::DEFAULT_FONT_SIZE()}.font());
    field->setStyleSheet(
        QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:2px;}")
            .arg(SkinMgr::InputBg().name(QColor::HexArgb), SkinMgr::Font().name(),
                 SkinMgr::OutLine().name()));
    return field;
}

// An empty result means the text holds no usable number, such as a field just emptied; callers
// must test it before dereferencing.
std::optional<double> numberOf(const QString& text) {
    return DoubleTextInputFormatter::str2Float(text);
}

// Fixed notation with the given decimals: 12.3 with 2 gives "12.30". The clamp keeps the precision
// between 0 and 8, since fmt throws on a negative one.
QString priceText(double price, int decimals) {
    return QString::fromStdString(fmt::format("{:.{}f}", price, std::clamp(decimals, 0, 8)));
}

// The palette position a level shows: its index, else the position of its colour (0 when the
// palette lacks it).
int shownIndex(const FibData& level) {
    if (level.colorIndex >= 0 && level.colorIndex < 12) return level.colorIndex;
    return SelectColorButton::indexOf(level.color);
}

}  // namespace

// Keeps the drawing's id and kind rather than a pointer to it. These must be set before
// buildLevels() and fillFields() run, as both go through drawing(). fillFields() comes last
// because it fills the price fields too, which are made after the level grid.
DrawingLevelsSetting::DrawingLevelsSetting(DrawToolManager& manager, DrawToolLevels& drawing,
                                           const QString& title, bool ratiosEditable,
                                           PopupPanel* route)
    : manager_(manager),
      id_(drawing.id),
      type_(drawing.drawingType),
      ratiosEditable_(ratiosEditable),
      route_(route) {
    setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, UiScale::px(kMargin));
    column->setSpacing(0);

    auto* titleBox = new QWidget;
    auto* titleRow = new QHBoxLayout(titleBox);
    titleRow->setContentsMargins(UiScale::px(kMargin), UiScale::px(12), UiScale::px(kMargin),
                                 UiScale::px(12));
    titleRow->addWidget(styledLabel(title, Font::Font_BigSize_BoldWeight()));
    // The route is optional: without one the title box goes in directly, and close() does nothing.
    column->addWidget(route_ ? route_->singleMove(titleBox) : titleBox);
    column->addWidget(divider());

    auto* body = new QWidget;
    auto* inner = new QVBoxLayout(body);
    const int m = UiScale::px(kMargin);
    inner->setContentsMargins(m, UiScale::px(12), m, 0);
    inner->setSpacing(UiScale::px(12));

    auto* head = new QHBoxLayout;
    head->addWidget(
        styledLabel(Own().drawBackgroundColour(), Font::LightFont_DefaultSize_NormalWeight()));
    head->addStretch(1);
    auto* reset = new LabelButton(S().reset(), SkinMgr::LightFont(), SkinMgr::Font(),
                                  [this] { onReset(); }, {.frontIcon = kResetGlyph});
    reset_ = reset;
    head->addWidget(reset);
    inner->addLayout(head);

    grid_ = new QWidget;
    new QGridLayout(grid_);
    inner->addWidget(grid_);
    buildLevels();

    auto* priceRow = new QHBoxLayout;
    priceRow->setSpacing(UiScale::px(8));
    for (std::size_t j = 0; j < 2; ++j) {
        priceRow->addWidget(styledLabel(j == 0 ? S().locationPrice1() : S().locationPrice2(),
                                        Font::LightFont_DefaultSize_NormalWeight()));
        // The instrument's own decimals, so every price it quotes can be typed.
        FilteredLineEdit* field = numberField(89, manager_.decimals());
        // j is captured by value, so each field stays tied to its own anchor after the loop has
        // ended.
        connect(field, &FilteredLineEdit::edited, this,
                [this, j](const QString& text) { onPriceEdited(j, text); });
        prices_.push_back(field);
        priceRow->addWidget(field);
        if (j == 0) priceRow->addStretch(1);
    }
    inner->addLayout(priceRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(12));
    // Cancel only closes. Edits were written to the drawing as they were made, so they stay in it.
    auto* cancel =
        new TextTap(S().cancel(), SkinMgr::MinorBg(), SkinMgr::Font(), [this] { close(); });
    // Closes only when onOk() accepts the fields; after a warning the dialog stays up with the
    // text as typed.
    auto* ok = new TextTap(S().ok(), QColor::fromRgba(kOrange), Qt::white, [this] {
        if (onOk()) close();
    });
    cancel_ = cancel;
    ok_ = ok;
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 1);
    inner->addLayout(buttons);
    column->addWidget(body);
    fillFields();
}

DrawingLevelsSetting::~DrawingLevelsSetting() = default;

// Id and kind must both match, and the cast gives null for a tool that is not a DrawToolLevels.
// The pointer belongs to the manager's list, so use it within one call and do not store it.
DrawToolLevels* DrawingLevelsSetting::drawing() const {
    for (auto& tool : manager_.drawTools)
        if (tool->id == id_ && tool->drawingType == type_)
            return dynamic_cast<DrawToolLevels*>(tool.get());
    return nullptr;
}

// Makes the level rows from scratch, at construction and after a reset. Number fields and labels
// stay blank here; fillFields() has to follow.
void DrawingLevelsSetting::buildLevels() {
    DrawToolLevels* tool = drawing();
    auto* grid = static_cast<QGridLayout*>(grid_->layout());
    // takeAt() hands over the layout item but not its widget, so both are deleted. The reset
    // button lies outside this grid and so survives the rebuild its own callback starts.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Cleared before the check for a missing drawing, so no pointer to a deleted widget is left
    // behind on that path.
    checks_.clear();
    colors_.clear();
    values_.clear();
    valueLabels_.clear();
    if (!tool) return;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(UiScale::px(8));
    grid->setVerticalSpacing(UiScale::px(8));
    const std::size_t n = tool->levels.size();
    // Levels run down the left half first, and an odd one goes there. With n = 7 there are 4 rows:
    // level 3 is at row 3, column 0, level 4 at row 0, column 4, and level 6 at row 2, column 4.
    // With no levels rows is 0, but the loop that divides by it does not run.
    const std::size_t rows = (n + 1) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const FibData& level = tool->levels[i];
        const int row = static_cast<int>(i % rows);
        const int col = static_cast<int>(i / rows) * 4;
        auto* check = new RoundCheckBox(
            level.isUse, [this, i](bool on) { onCheck(i, on); }, 18);
        checks_.push_back(check);
        grid->addWidget(check, row, col);
        // Each level adds an entry to both vectors, null in the one not used, so that a level
        // index fits either. Code reading them has to test for null.
        if (ratiosEditable_) {
            FilteredLineEdit* field = numberField(54, kRatioDecimals);
            connect(field, &FilteredLineEdit::edited, this,
                    [this, i](const QString& text) { onValueEdited(i, text); });
            values_.push_back(field);
            valueLabels_.push_back(nullptr);
            grid->addWidget(field, row, col + 1);
        } else {
            QLabel* label = styledLabel({}, Font::Font_DefaultSize_NormalWeight());
            label->setFixedSize(UiScale::px(68), UiScale::px(kRowHeight));
            label->setAlignment(Qt::AlignCenter);
            valueLabels_.push_back(label);
            values_.push_back(nullptr);
            grid->addWidget(label, row, col + 1);
        }
        auto* colour =
            new SelectColorButton([this, i](QColor c, int index) { onColor(i, c, index); },
                                  shownIndex(level), ratiosEditable_ ? 56 : 32);
        colors_.push_back(colour);
        grid->addWidget(colour, row, col + 2);
    }
    // Each half uses three columns (0 to 2 and 4 to 6); the empty column 3 takes up the spare
    // width between them.
    grid->setColumnStretch(3, 1);
}

// Copies ratios and prices from the drawing into the widgets. Both loops also stop at the number
// of widgets built, so a drawing that has gained levels or points since then does not index past
// the vectors.
void DrawingLevelsSetting::fillFields() {
    DrawToolLevels* tool = drawing();
    if (!tool) return;
    for (std::size_t i = 0; i < tool->levels.size() && i < checks_.size(); ++i) {
        const QString text =
            QString::fromStdString(DrawToolLevels::levelText(tool->levels[i].value));
        if (values_[i]) values_[i]->setProgramText(text);
        if (valueLabels_[i]) valueLabels_[i]->setText(text);
    }
    for (std::size_t j = 0; j < prices_.size() && j < tool->points.size(); ++j)
        prices_[j]->setProgramText(priceText(tool->points[j].price, manager_.decimals()));
}

// Has to run before the drawing is changed, so that the history holds the state to go back to.
// Handlers call it after their early returns, so refused input leaves no step.
void DrawingLevelsSetting::undoStep() {
    if (DrawToolLevels* tool = drawing()) tool->saveHistory();
}

void DrawingLevelsSetting::onCheck(std::size_t level, bool on) {
    DrawToolLevels* tool = drawing();
    if (!tool || level >= tool->levels.size()) return;
    if (!on) {
        // The drawing still has this level on, so the count includes it. With 3 shown it may go,
        // leaving 2; with 2 shown the edit is refused and the box, already switched by the click,
        // is set back on.
        const auto shown = std::count_if(tool->levels.begin(), tool->levels.end(),
                                         [](const FibData& l) { return l.isUse; });
        if (shown <= kMinShown) {
            GlobalDialogs::ShowWarning(Own().drawKeepTwoLines().toStdString());
            checks_[level]->setValue(true);
            return;
        }
    }
    undoStep();
    tool->levels[level].isUse = on;
    manager_.repaint();
}

void DrawingLevelsSetting::onColor(std::size_t level, QColor color, int index) {
    DrawToolLevels* tool = drawing();
    if (!tool || level >= tool->levels.size()) return;
    undoStep();
    // Colour and index are written together because shownIndex() trusts a valid index over the
    // colour; a stale index would show the wrong swatch after a rebuild.
    tool->levels[level].color = color;
    tool->levels[level].colorIndex = index;
    manager_.repaint();
}

void DrawingLevelsSetting::onValueEdited(std::size_t level, const QString& text) {
    DrawToolLevels* tool = drawing();
    if (!tool || level >= tool->levels.size()) return;
    // An emptied field keeps the level's last value: a level is never saved at 0 by accident.
    const auto value = numberOf(text);
    if (!value) return;
    undoStep();
    tool->levels[level].value = *value;
    tool->onFinishedUpdatePos(true);
    manager_.repaint();
}

void DrawingLevelsSetting::onPriceEdited(std::size_t anchor, const QString& text) {
    DrawToolLevels* tool = drawing();
    if (!tool || anchor >= tool->points.size()) return;
    const auto price = numberOf(text);
    // Text without a number leaves the anchor where it was, as with the ratios; onOk() is what
    // rejects a field left empty.
    if (!price) return;
    undoStep();
    tool->points[anchor].setPosY(*price);
    tool->updatePos();
    manager_.repaint();
}

// Puts the default levels of this kind back as one undo step. The anchor points are not reset, but
// fillFields() rewrites their text, so an emptied price field shows its price again.
void DrawingLevelsSetting::onReset() {
    DrawToolLevels* tool = drawing();
    if (!tool) return;
    undoStep();
    if (type_ == DrawingType::eDrawingType_fibRetracement)
        DrawToolFibRetracement::defaultData(tool->levels);
    else
        DrawToolPercentage::defaultData(tool->levels);
    tool->checkHistoryChange();
    // The check boxes and colour buttons show the levels as they are now.
    buildLevels();
    // Must come after buildLevels(), which has just replaced the ratio fields and labels with
    // blank ones.
    fillFields();
    tool->updatePos();
    manager_.repaint();
}

// Works in two passes: every field is checked before any is written, so one empty price cannot
// leave half of the values applied. If the drawing has gone there is nothing to write, and true
// lets the dialog close.
bool DrawingLevelsSetting::onOk() {
    DrawToolLevels* tool = drawing();
    if (!tool) return true;
    for (FilteredLineEdit* field : values_) {
        // Entries are null for the percentage kind, whose ratios are labels, so only real fields
        // are checked.
        if (field && !numberOf(field->text())) {
            GlobalDialogs::ShowWarning(Own().drawRatioEmpty().toStdString());
            return false;
        }
    }
    for (FilteredLineEdit* field : prices_) {
        if (!numberOf(field->text())) {
            GlobalDialogs::ShowWarning(Own().drawPriceEmpty().toStdString());
            return false;
        }
    }
    undoStep();
    // Dereferencing numberOf() without a test relies on the loops above having found a number in
    // each of these fields.
    for (std::size_t i = 0; i < values_.size() && i < tool->levels.size(); ++i)
        if (values_[i]) tool->levels[i].value = *numberOf(values_[i]->text());
    for (std::size_t j = 0; j < prices_.size() && j < tool->points.size(); ++j)
        tool->points[j].setPosY(*numberOf(prices_[j]->text()));
    // Closes the step opened by undoStep(), once all values are in; the edits may have put the
    // same numbers there already.
    tool->checkHistoryChange();
    tool->updatePos();
    manager_.repaint();
    return true;
}

void DrawingLevelsSetting::storeLevels() {
    // Stores once per dialog, however often it is called. The flag is set before the lookup, so a
    // call that finds no drawing uses up the one chance too.
    if (std::exchange(stored_, true)) return;
    DrawToolLevels* tool = drawing();
    if (!tool) return;
    std::vector<std::string> shown;
    std::vector<std::string> colours;
    // Both lists follow the order of the levels, so position is the only link between an entry and
    // its level. Levels on, off, on with colours 0, 3 and 5 give T, F, T and 0, 3, 5.
    for (FibData& level : tool->levels) {
        shown.emplace_back(level.isUse ? "T" : "F");
        // An index outside the palette is replaced in the drawing itself, so the stored number can
        // be used as a palette position. A colour that was never set is then filled in from that
        // position.
        if (level.colorIndex < 0 || level.colorIndex >= 12) {
            level.colorIndex = SelectColorButton::indexOf(level.color);
            if (!level.color.isValid())
                level.color =
                    DrawToolLevels::levelPalette()[static_cast<std::size_t>(level.colorIndex)];
        }
        colours.push_back(std::to_string(level.colorIndex));
    }
    // Each kind has its own pair of keys, so the choices for a retracement do not carry over to
    // percentage drawings.
    const bool fib = type_ == DrawingType::eDrawingType_fibRetracement;
    UserDefault::SetStringListForKey(fib ? "fibLocalUseData" : "percentLocalUseData", shown);
    UserDefault::SetStringListForKey(fib ? "fibLocalColorData" : "percentLocalColorData", colours);
    // The selected drawing goes through changeTool(), any other one is handed to storeDrawing()
    // directly.
    if (manager_.selectTool == tool)
        manager_.changeTool();
    else
        manager_.storeDrawing(*tool);
}

// Only hides the route; storing the levels is left to DrawingSetting::didPop().
void DrawingLevelsSetting::close() {
    if (route_) route_->hide();
}

DrawingFibRetracementSetting::DrawingFibRetracementSetting(DrawToolManager& manager,
                                                           DrawToolLevels& drawing,
                                                           PopupPanel* route)
    : DrawingLevelsSetting(manager, drawing, Own().drawFibonacciSettings(), true, route) {
    setObjectName(kObjectName);
}

DrawingPercentageSetting::DrawingPercentageSetting(DrawToolManager& manager,
                                                   DrawToolLevels& drawing, PopupPanel* route)
    : DrawingLevelsSetting(manager, drawing, Own().drawPercentSettings(), false, route) {
    setObjectName(kObjectName);
}

// Remembers only the id; the body is made later, in singleContainer(), from whatever is selected
// then.
DrawingSetting::DrawingSetting(DrawToolManager& manager, DrawToolBase& drawing)
    : PopupPanel({.isDimissible = true, .settings = QStringLiteral("DrawingSetting")}),
      manager_(manager),
      id_(drawing.id) {}

// The selected tool must have the remembered id, the right kind and the matching class; a kind tag
// alone is not enough. Otherwise body_ stays null and an empty widget becomes the content.
QWidget* DrawingSetting::singleContainer(QWidget*) {
    DrawToolBase* selected = manager_.selectTool;
    DrawToolLevels* levels = nullptr;
    if (selected && selected->id == id_) levels = dynamic_cast<DrawToolLevels*>(selected);
    DrawingLevelsSetting* body = nullptr;
    if (levels && selected->drawingType == DrawingType::eDrawingType_fibRetracement &&
        dynamic_cast<DrawToolFibRetracement*>(levels))
        body = new DrawingFibRetracementSetting(manager_, *levels, this);
    else if (levels && selected->drawingType == DrawingType::eDrawingType_percentage &&
             dynamic_cast<DrawToolPercentage*>(levels))
        body = new DrawingPercentageSetting(manager_, *levels, this);
    body_ = body;
    QWidget* content = body ? static_cast<QWidget*>(body) : new QWidget;
    return BasePageState::singleBg(content, {.bShowTitleLine = false});
}

bool DrawingSetting::didPop(const QVariant& result) {
    // Stores before the base class handles the pop. body_ is a QPointer, so it reads as null if
    // the widget has already been destroyed, and also when no body was made.
    if (body_) body_->storeLevels();
    return PopupPanel::didPop(result);
}

// Without a context or a navigator it logs an error and opens nothing. Select the drawing before
// calling, since singleContainer() builds its content from the manager's selected tool; the
// navigator takes ownership of the route.
void openDrawingSetting(QWidget* context, DrawToolManager& manager, DrawToolBase& drawing) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        LogUtils::e("drawings: no window to open the level settings in");
        return;
    }
    navigator->push(std::make_unique<DrawingSetting>(manager, drawing));
}

}  // namespace quillon
