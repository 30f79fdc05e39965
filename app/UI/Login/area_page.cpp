#include "app/UI/Login/area_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// The strip the list's thumb takes: its thickness and a margin on each side.
constexpr double kThumbRoom =
    _MaterialScrollbar::kDefaultThickness + 2 * _MaterialScrollbar::kCrossAxisMargin;

// One area: its name at the left, "+code" at the right; the whole row is the target. Rows are
// separated by a line in the skin's line colour.
class AreaRow : public QWidget {
  public:
    AreaRow(const AreaItem& area, std::function<void()> onTap) : _onTap(std::move(onTap)) {
        setObjectName(QString::fromStdString(area.strCode));
        setFixedHeight(UiScale::px(44));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        // The list's thumb runs down the right edge while it scrolls: the code stays clear of it.
        row->setContentsMargins(0, 0, UiScale::px(kThumbRoom), 0);
        row->addWidget(loginText(QString::fromStdString(area.strName), Font::DEFAULT_FONT_SIZE(),
                                 SkinMgr::Font()));
        row->addStretch();
        row->addWidget(loginText(QStringLiteral("+%1").arg(area.iPhoneCode),
                                 Font::DEFAULT_FONT_SIZE(), SkinMgr::LightFont()));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), SkinMgr::Line());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }

  private:
    std::function<void()> _onTap;
};

}  // namespace

AreaPage::AreaPage(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("areaPage"));
    build();
    AreaData& areas = AreaData::GetInstance();
    if (areas.vtArea().empty()) {
        addNotify(topics::kAreaListReady, [this] { rebuildRows(); });
        areas.downloadFile();
    }
    rebuildRows();
    initState();
}

AreaPage* AreaPage::open(QWidget* context, QPoint windowPoint) {
    auto* page = new AreaPage;
    page->show(context, QPointF(windowPoint), kWidth, kHeight);
    return page;
}

void AreaPage::build() {
    const int inset = UiScale::px(12);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(UiScale::px(4));

    auto* boxInner = new QWidget;
    auto* boxRow = new QHBoxLayout(boxInner);
    boxRow->setContentsMargins(UiScale::px(8), 0, UiScale::px(8), 0);
    boxRow->setSpacing(UiScale::px(4));
    auto* glyph = new LoginGlyphButton(LoginGlyph::Search, 16);
    glyph->setColor(SkinMgr::TipFont());
    boxRow->addWidget(glyph);
    _search = new QLineEdit;
    _search->setObjectName(QStringLiteral("areaSearch"));
    _search->setFrame(false);
    _search->setMaxLength(20);
    _search->setPlaceholderText(Own().areaSearchHint());
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(static_cast<int>(Font::DEFAULT_FONT_SIZE()));
    _search->setFont(font);
    _search->setPalette(BaseControl::inputPalette(_search->palette()));
    connect(_search, &QLineEdit::textChanged, this, &AreaPage::onTextFieldChange);
    boxRow->addWidget(_search, 1);
    column->addWidget(new MyContainer(
        {.decoration = BoxDecoration{.color = SkinMgr::PrimaryBg(), .borderRadius = 4},
         .height = 32},
        boxInner));

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list lies on the card's own colour.
    QPalette listPalette = scroll->palette();
    listPalette.setColor(QPalette::Window, SkinMgr::Panel());
    listPalette.setColor(QPalette::Base, SkinMgr::Panel());
    scroll->setPalette(listPalette);
    _rows = new QWidget;
    _rows->setPalette(listPalette);
    _rows->setAutoFillBackground(true);
    _rowLayout = new QVBoxLayout(_rows);
    _rowLayout->setContentsMargins(0, 0, 0, 0);
    _rowLayout->setSpacing(0);
    scroll->setWidget(_rows);
    scroll->viewport()->setPalette(listPalette);
    // The thumb's holder takes the list in: the holder is what the column lays out.
    column->addWidget(new MyScrollbar(scroll), 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(singleBg(content, {.height = kHeight, .width = kWidth}));
}

const std::vector<AreaItem>& AreaPage::rows() const {
    return _strSearch.empty() ? AreaData::GetInstance().vtArea() : _vtFilter;
}

std::vector<QWidget*> AreaPage::rowWidgets() const {
    std::vector<QWidget*> widgets;
    for (int i = 0; i < _rowLayout->count(); ++i)
        if (QWidget* w = _rowLayout->itemAt(i)->widget()) widgets.push_back(w);
    return widgets;
}

void AreaPage::rebuildRows() {
    while (QLayoutItem* item = _rowLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of sight now; gone once the current event is over.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const AreaItem& area : rows())
        _rowLayout->addWidget(new AreaRow(area, [this, area] { onPress(area); }));
    _rowLayout->addStretch();
}

void AreaPage::onTextFieldChange(const QString& text) {
    _vtFilter.clear();
    _strSearch = text.isEmpty() ? std::string() : normalizedAreaSearch(text.toStdString());
    if (!_strSearch.empty()) _vtFilter = filterAreas(AreaData::GetInstance().vtArea(), _strSearch);
    rebuildRows();
}

void AreaPage::onPress(const AreaItem& area) {
    post(topics::kAreaChange, area);
    hide();
}

}  // namespace quillon
