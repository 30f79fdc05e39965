#include "app/UI/common/controls/horizontal_data_table.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include "app/PCData/log_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "engine/core/bound.h"

namespace quillon {

class HorizontalDataTable::RowsModel : public QAbstractTableModel {
  public:
    explicit RowsModel(int rows) : _rows(rows) {}
    void setRows(int rows) {
        beginResetModel();
        _rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : _rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

  private:
    int _rows;
};

namespace {

// The rows are the cell widgets over it: the list itself paints only the line under each row
// but the last, where the cell leaves room for it, and none of the item-view look.
class SeparatorDelegate : public QAbstractItemDelegate {
  public:
    SeparatorDelegate(TableSeparator separator, int height, QObject* parent)
        : QAbstractItemDelegate(parent), _color(separator.color), _height(height) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (_height <= 0 || _color.alpha() == 0) return;
        if (index.row() + 1 >= index.model()->rowCount()) return;
        const QRect& r = option.rect;
        painter->fillRect(QRect(r.left(), r.bottom() + 1 - _height, r.width(), _height), _color);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {}; }
    // The list places its row widgets through the delegate; without this they all stay where
    // they were made, at the top.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

  private:
    QColor _color;
    int _height;
};

// Paints one colour; used for the shadow strips.
class ColourStrip : public QWidget {
  public:
    explicit ColourStrip(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColour(QColor c) {
        _colour = c;
        update();
    }
    QColor colour() const { return _colour; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (_colour.alpha() == 0) return;
        QPainter(this).fillRect(rect(), _colour);
    }

  private:
    QColor _colour = Qt::transparent;
};

// Lays a column out: header at the top, list below it, the separator and the header shadow
// over the list's top edge (they take no room of their own).
class ColumnPane : public QWidget {
  public:
    ColumnPane(QWidget* parent, QColor background) : QWidget(parent), _background(background) {}
    QWidget* header = nullptr;
    QWidget* divider = nullptr;
    QWidget* list = nullptr;
    QWidget* shadow = nullptr;
    int dividerHeight = 0;
    int shadowHeight = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (_background.alpha() != 0) QPainter(this).fillRect(rect(), _background);
    }
    void resizeEvent(QResizeEvent*) override {
        const int w = width();
        const int hh = header ? std::min(height(), header->sizeHint().height()) : 0;
        if (header) header->setGeometry(0, 0, w, hh);
        if (list) list->setGeometry(0, hh, w, std::max(0, height() - hh));
        if (divider) divider->setGeometry(0, hh, w, dividerHeight);
        if (shadow) shadow->setGeometry(0, hh, w, shadowHeight);
        if (divider) divider->raise();
        if (shadow) shadow->raise();
    }

  private:
    QColor _background;
};

}  // namespace

HorizontalDataTable::HorizontalDataTable(Params params, QWidget* parent)
    : QWidget(parent), _p(std::move(params)) {
    if (!_p.firstColumnRowBuilder || !_p.rightHandSideColumnRowBuilder) {
        LogUtils::e("HorizontalDataTable: both row builders are required");
    }
    if (_p.headerCells.empty())
        LogUtils::e("HorizontalDataTable: no header cell for the fixed column");
    _p.rowCount = std::max(0, _p.rowCount);
    _model = std::make_unique<RowsModel>(_p.rowCount);

    if (_p.verticalController == nullptr) {
        _ownRightController = std::make_unique<TableScrollController>();
        _rightController = _ownRightController.get();
    } else {
        _rightController = _p.verticalController;
    }
    _leftController =
        std::make_unique<TableScrollController>(_rightController->initialScrollOffset());

    auto* left = new ColumnPane(this, _p.leftHandSideBackground);
    _leftPane = left;
    _leftHeader = _p.headerCells.empty() ? new QWidget : _p.headerCells.front();
    _leftHeader->setParent(left);
    _left = _makeList(left, true);
    auto* leftDivider = new ColourStrip(left);
    leftDivider->setColour(_p.headerSeparator.color);
    _leftHeaderShadow = new ColourStrip(left);
    left->header = _leftHeader;
    left->list = _left;
    left->divider = leftDivider;
    left->shadow = _leftHeaderShadow;
    left->dividerHeight = UiScale::px(_p.headerSeparator.height);
    left->shadowHeight = static_cast<int>(_p.shadowElevation);

    _horizontal = new QScrollArea(this);
    _horizontal->setFrameShape(QFrame::NoFrame);
    _horizontal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _horizontal->setWidgetResizable(false);
    auto* right = new ColumnPane(nullptr, _p.rightHandSideBackground);
    _rightPane = right;
    _rightHeader = new QWidget(right);
    auto* row = new QHBoxLayout(_rightHeader);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (std::size_t i = 1; i < _p.headerCells.size(); ++i)
        row->addWidget(_p.headerCells[i]);
    row->addStretch(1);
    if (_p.headerCells.size() <= 1) _rightHeader->setFixedHeight(_leftHeader->sizeHint().height());
    _right = _makeList(right, false);
    auto* rightDivider = new ColourStrip(right);
    rightDivider->setColour(_p.headerSeparator.color);
    _rightHeaderShadow = new ColourStrip(right);
    right->header = _rightHeader;
    right->list = _right;
    right->divider = rightDivider;
    right->shadow = _rightHeaderShadow;
    right->dividerHeight = left->dividerHeight;
    right->shadowHeight = left->shadowHeight;
    _horizontal->setWidget(right);
    // The area fills what it holds with the window colour; an opaque pane covers that anyway.
    if (_p.rightHandSideBackground.alpha() == 255) right->setAutoFillBackground(false);
    _horizontal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _horizontalBox = _horizontal;
    if (_p.showScrollbars) {
        // The application's thin thumb over the content's edge: the vertical one at the right
        // end of the scrolling block, the horizontal one at the bottom of the view.
        const auto options = [](const std::optional<ScrollbarStyle>& s, Qt::Orientation o) {
            ScrollbarOptions made{.orientation = o};
            made.thumbVisibility = s.has_value() && s->alwaysShown;
            if (s) made.thickness = s->thickness;
            return made;
        };
        right->list = new MyScrollbar(_right, options(_p.verticalBarStyle, Qt::Vertical), right);
        _horizontalBox =
            new MyScrollbar(_horizontal, options(_p.horizontalBarStyle, Qt::Horizontal), this);
    }

    _middleShadow = new ColourStrip(this);

    _leftController->attach(_left);
    _rightController->attach(_right);
    _leftController->onNotification = [this](ScrollNotification n) {
        _syncScroller.processNotification(n, _leftController.get(), "Left");
    };
    _rightController->onNotification = [this](ScrollNotification n) {
        _syncScroller.processNotification(n, _rightController, "Right");
    };
    _syncScroller.registerScrollController(_leftController.get());
    _syncScroller.registerScrollController(_rightController);

    connect(_leftController.get(), &TableScrollController::offsetChanged, this, [this](double v) {
        _syncScroller.mirror(_leftController.get());
        _shadow.setVerticalOffset(v);
    });
    connect(_rightController, &TableScrollController::offsetChanged, this,
            [this] { _syncScroller.mirror(_rightController); });
    connect(_horizontal->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int v) { _shadow.setHorizontalOffset(v); });
    connect(&_shadow, &ScrollShadowModel::changed, this, [this] {
        const double e = _p.shadowElevation;
        QColor top = _p.shadowColor;
        top.setAlpha(
            ScrollShadowModel::alpha(ScrollShadowModel::elevation(_shadow.verticalOffset(), e), e));
        static_cast<ColourStrip*>(_leftHeaderShadow)->setColour(top);
        static_cast<ColourStrip*>(_rightHeaderShadow)->setColour(top);
        const double w = ScrollShadowModel::elevation(_shadow.horizontalOffset(), e);
        QColor mid = _p.shadowColor;
        mid.setAlpha(ScrollShadowModel::alpha(w, e));
        static_cast<ColourStrip*>(_middleShadow)->setColour(mid);
        _layout();
    });
    Q_EMIT _shadow.changed();
}

HorizontalDataTable::~HorizontalDataTable() {
    _syncScroller.unregisterScrollController(_leftController.get());
    _syncScroller.unregisterScrollController(_rightController);
    // The caller's controller outlives the table; it must stop calling back into it.
    if (_rightController) _rightController->onNotification = nullptr;
}

QTableView* HorizontalDataTable::_makeList(QWidget* parent, bool left) {
    auto* list = new QTableView(parent);
    // Hidden before the rows arrive: a shown header measures a hundred rows' titles for its size.
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setModel(_model.get());
    list->horizontalHeader()->setStretchLastSection(true);
    list->setShowGrid(false);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->setAutoFillBackground(false);
    // Transparent through the palette: a style sheet here would also restyle the cell widgets
    // and drop the text colours their builders gave them.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    list->setPalette(palette);
    list->setItemDelegate(
        new SeparatorDelegate(_p.rowSeparator, UiScale::px(_p.rowSeparator.height), list));
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, list, left] { _materialize(list, left); });
    return list;
}

// Builds the cells of the rows in view and frees those that left it; rows further away are
// never built.
void HorizontalDataTable::_materialize(QTableView* list, bool left) {
    std::set<int>& built = _built[left ? 0 : 1];
    const RowBuilder& build = left ? _p.firstColumnRowBuilder : _p.rightHandSideColumnRowBuilder;
    if (_p.rowCount == 0 || !build) return;
    const int separator = UiScale::px(_p.rowSeparator.height);
    if (_rowHeight == 0) {
        // The height a row not yet built is given; each built row takes its own.
        QWidget* probe = build(0);
        _rowHeight = std::max(1, probe ? probe->sizeHint().height() : 1) + separator;
        delete probe;
        for (QTableView* l : {_left, _right}) {
            l->verticalHeader()->setDefaultSectionSize(_rowHeight);
            l->verticalHeader()->setMinimumSectionSize(1);
        }
    }
    int first = list->rowAt(0);
    int last = list->rowAt(list->viewport()->height() - 1);
    if (first < 0) first = 0;
    if (last < 0) last = _p.rowCount - 1;
    first = std::max(0, first - kKeptRows);
    last = std::min(_p.rowCount - 1, last + kKeptRows);
    // Rows that left the view are freed first.
    for (auto it = built.begin(); it != built.end();) {
        if (*it < first || *it > last) {
            list->setIndexWidget(_model->index(*it, 0), nullptr);
            it = built.erase(it);
        } else {
            ++it;
        }
    }
    for (int r = first; r <= last; ++r) {
        if (!built.contains(r)) _buildRow(list, left, r);
    }
}

void HorizontalDataTable::_buildRow(QTableView* list, bool left, int r) {
    const RowBuilder& build = left ? _p.firstColumnRowBuilder : _p.rightHandSideColumnRowBuilder;
    const int separator = UiScale::px(_p.rowSeparator.height);
    auto* cell = new QWidget;
    // Below a list's viewport, widgets inherit its Base role and so draw text in Text, not
    // WindowText; cells draw like any other widget (nothing fills, the role only picks
    // colours).
    cell->setBackgroundRole(QPalette::Window);
    auto* box = new QVBoxLayout(cell);
    // The list's delegate paints the separator in the room below the content.
    box->setContentsMargins(0, 0, 0, std::max(0, separator));
    box->setSpacing(0);
    QWidget* content = build(r);
    if (content) box->addWidget(content, 1);
    _built[left ? 0 : 1].insert(r);
    list->setIndexWidget(_model->index(r, 0), cell);
    // Both sides take the taller of the row's two cells, so the rows stay side by side.
    const int own = std::max(1, content ? content->sizeHint().height() : 1) + separator;
    QTableView* other = left ? _right : _left;
    QWidget* twin = other->indexWidget(_model->index(r, 0));
    const int height = std::max(own, twin ? twin->sizeHint().height() : 0);
    for (QTableView* l : {_left, _right}) {
        if (l->verticalHeader()->sectionSize(r) != height)
            l->verticalHeader()->resizeSection(r, height);
    }
}

void HorizontalDataTable::refresh(int rowCount) {
    _p.rowCount = std::max(0, rowCount);
    for (auto& built : _built)
        built.clear();
    // A reset drops every cell widget of both lists.
    _model->setRows(_p.rowCount);
    _materialize(_left, true);
    _materialize(_right, false);
    _syncScroller.mirror(_rightController);
}

QWidget* HorizontalDataTable::builtCell(bool left, int row) const {
    QTableView* list = left ? _left : _right;
    return list->indexWidget(_model->index(row, 0));
}

void HorizontalDataTable::_layout() {
    const int leftWidth = std::min(width(), static_cast<int>(std::lround(_p.leftHandSideWidth)));
    _horizontalBox->setGeometry(leftWidth, 0, std::max(0, width() - leftWidth), height());
    // The block is exactly as high as the area's view: a taller one would scroll up under a
    // wheel at the list's end and leave the two parts out of line. The thumbs lie over the
    // content and take no room.
    const int viewHeight = _horizontal->isVisible() ? _horizontal->viewport()->height() : height();
    _rightPane->resize(static_cast<int>(std::lround(_p.rightHandSideWidth)),
                       std::max(0, viewHeight));
    // The fixed column ends where the scrolled block does, so both lists reach the same end.
    _leftPane->setGeometry(0, 0, leftWidth, std::max(0, viewHeight));
    const double e = _p.shadowElevation;
    const int mid = static_cast<int>(ScrollShadowModel::elevation(_shadow.horizontalOffset(), e));
    _middleShadow->setGeometry(leftWidth, 0, mid, height());
    _middleShadow->raise();
}

void HorizontalDataTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layout();
    _materialize(_left, true);
    _materialize(_right, false);
    // The lists' viewports take their new height only once the panes' layouts have run.
    engine::singleShot(0, this, [this] {
        _layout();
        _materialize(_left, true);
        _materialize(_right, false);
    });
}

}  // namespace quillon
