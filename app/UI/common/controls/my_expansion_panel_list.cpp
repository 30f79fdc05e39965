/*
 * Builds a vertical list of panels that open and close with an animation while the owner holds the
 * open flags. Data comes in through setChildren, which matches panels to slices by position,
 * updates each slice's header, body and icon, then rebuilds the column with its gaps and dividers.
 * A tap travels the other way: the slice asks the list for the flag now stored and the list hands
 * it to the owner's callback, so nothing opens until the owner calls setChildren again. The body
 * area animates its own fixed height, and the surrounding layouts follow it.
 */
#include "app/UI/common/controls/my_expansion_panel_list.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_curves.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/ink_response.h"
#include "app/UI/common/pictures/my_expand_icon.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// The body side of the panel: cross-fades between nothing and the body while its height follows.
class BodyArea : public QWidget {
  public:
    explicit BodyArea(QWidget* parent) : QWidget(parent) {
        _progress.setDuration(MyExpansionPanelList::kDurationMs);
        engine::connectBound(&_progress, &QVariantAnimation::valueChanged, this,
                             [this] { _apply(); });
        // The last step may come after the run has stopped: the end is taken here.
        engine::connectBound(&_progress, &QAbstractAnimation::finished, this, [this] {
            _value = _progress.endValue().toDouble();
            _apply();
        });
    }

    // Takes ownership by reparenting. Passing the same pointer again changes nothing, so a rebuild
    // that reuses its body neither deletes nor re-places it.
    void setBody(QWidget* body) {
        if (_body == body) return;
        if (_body) _body->deleteLater();
        _body = body;
        if (_body) {
            _body->setParent(this);
            // A rebuild of an open panel leaves the area's size as it was: no resize places
            // the new body.
            _body->setGeometry(0, 0, width(), bodyHeight());
            _body->show();
        }
        // Brings the new body in line with the current progress: at 0 it is hidden again despite
        // the show() above, and partway through a run it gets its own fade effect.
        _apply();
    }

    // Without animation the area jumps to its end state. With it, a run starts from the present
    // progress, so a panel reversed at 0.3 closes from 0.3 with no jump, though still over the
    // full duration.
    void setExpanded(bool expanded, bool animate) {
        const double target = expanded ? 1.0 : 0.0;
        if (!animate) {
            _progress.stop();
            _value = target;
            _apply();
            return;
        }
        // While a run is active the value may equal the target of the opposite direction, so
        // equality alone does not prove that there is nothing to do.
        if (target == _value && _progress.state() != QAbstractAnimation::Running) return;
        _progress.stop();
        _progress.setStartValue(_value);
        _progress.setEndValue(target);
        _progress.start();
    }

    // A body may give only a fixed or minimum height.
    int bodyHeight() const {
        // The maximum matters because a plain widget without a layout reports -1 for both hints:
        // with a fixed height of 40 the result is max(-1, -1, 40) = 40.
        if (!_body) return 0;
        return std::max({_body->sizeHint().height(), _body->minimumSizeHint().height(),
                         _body->minimumHeight()});
    }

    QSize sizeHint() const override {
        const int full = bodyHeight();
        // Eases the linear progress for the height. A body of 120 at an eased value of 0.25 gives
        // an area of 30.
        const double t = fastOutSlowInCurve().valueForProgress(_value);
        return {_body ? _body->sizeHint().width() : 0, static_cast<int>(std::lround(full * t))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        // The body keeps its full height while the area is shorter, so opening uncovers it from
        // the top instead of squeezing its contents.
        if (_body) _body->setGeometry(0, 0, width(), bodyHeight());
    }

  private:
    void _apply() {
        // Setting the start and end values can emit valueChanged while the animation is stopped.
        // The state check keeps such a signal from overwriting the stored progress.
        if (_progress.state() == QAbstractAnimation::Running)
            _value = _progress.currentValue().toDouble();
        if (_body) {
            // The open side fades in over the later part of the time. The effect only while
            // the fade runs: a window under X keeps showing the frame it had when an effect
            // stays installed, even a disabled one.
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(_body->graphicsEffect());
            if (_value > 0 && _value < 1) {
                if (!fade) {
                    fade = new QGraphicsOpacityEffect(_body);
                    _body->setGraphicsEffect(fade);
                }
                fade->setOpacity(intervalCurve(fastOutSlowInCurve(), 0.4, 1.0, _value));
            } else if (fade) {
                // Qt deletes the installed effect when it is replaced by null, so the effect needs
                // no delete here.
                _body->setGraphicsEffect(nullptr);
            }
            // A closed body is hidden, not just clipped to zero height, which also keeps its
            // controls out of the Tab order.
            _body->setVisible(_value > 0);
        }
        // Fixing the height sets minimum and maximum together, so the column can neither stretch
        // nor squash the area between animation steps.
        setFixedHeight(sizeHint().height());
        updateGeometry();
    }

    QPointer<QWidget> _body;
    QVariantAnimation _progress;
    // Linear progress from 0 (closed) to 1 (open). Height and opacity each apply their own easing
    // to it, so it must be stored uneased.
    double _value = 0;
};

}  // namespace

// One panel's slice of the surface: the header row and the body area on the panel's colour.
class MyExpansionPanelList::Slice : public QWidget {
  public:
    Slice(MyExpansionPanelList* list, int index) : QWidget(list) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        _row = new QWidget;
        auto* rowLayout = new QHBoxLayout(_row);
        rowLayout->setContentsMargins(0, 0, UiScale::px(kIconEndInset), 0);
        rowLayout->setSpacing(0);
        _headerBox = new QWidget;
        _headerBox->setMinimumHeight(UiScale::px(kMinHeaderHeight));
        _headerLayout = new QVBoxLayout(_headerBox);
        _headerLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(_headerBox, 1, Qt::AlignVCenter);
        _icon = new MyExpandIcon(false);
        rowLayout->addWidget(_icon, 0, Qt::AlignVCenter);
        InkResponseConfig config;
        // The captured index stays right because slices are only added and removed at the end of
        // the list. The flag is looked up at the time of the tap, not captured.
        config.onTap = [list, index] {
            list->_handlePressed(list->_isChildExpanded(index), index);
        };
        _tap = new InkResponse(_row, std::move(config), this);
        // At least 20, and never less than its header: a list in a view shorter than itself
        // (a scroll area sizes it to its minimum) must not cut the headers.
        _tap->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        column->addWidget(_tap);
        _body = new BodyArea(this);
        column->addWidget(_body);
    }

    void update(const MyExpansionPanel& panel, bool first) {
        _color = panel.backgroundColor;
        // Deferred deletion keeps the old header alive until control returns to the event loop, in
        // case the rebuild was started from one of its own events.
        if (_header) _header->deleteLater();
        _header = panel.headerBuilder ? panel.headerBuilder(panel.isExpanded) : nullptr;
        if (_header) _headerLayout->addWidget(_header);
        _body->setBody(panel.body);
        _body->setExpanded(panel.isExpanded, !first);
        if (first) {
            // The constructor's icon was made closed. The first update swaps it for one
            // constructed in the panel's state, and later updates switch that same icon.
            delete _icon;
            _icon = new MyExpandIcon(panel.isExpanded);
            static_cast<QHBoxLayout*>(_row->layout())->addWidget(_icon, 0, Qt::AlignVCenter);
        } else {
            _icon->setExpanded(panel.isExpanded);
        }
        // Qualified because this class's own update(panel, first) hides the QWidget repaint call.
        QWidget::update();
    }

    void setDividerAbove(bool divider) {
        _dividerAbove = divider;
        QWidget::update();
    }

    InkResponse* tapArea() const { return _tap; }
    QWidget* bodyArea() const { return _body; }
    MyExpandIcon* icon() const { return _icon; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), _color);
        if (_dividerAbove) painter.fillRect(QRect(0, 0, width(), 1), SkinMgr::Line());
    }

  private:
    QWidget* _row;
    QWidget* _headerBox;
    QVBoxLayout* _headerLayout;
    QPointer<QWidget> _header;
    MyExpandIcon* _icon;
    InkResponse* _tap;
    BodyArea* _body;
    QColor _color;
    bool _dividerAbove = false;
};

MyExpansionPanelList::MyExpansionPanelList(std::vector<MyExpansionPanel> children,
                                           ExpansionCallback expansionCallback, QWidget* parent)
    : QWidget(parent), _expansionCallback(std::move(expansionCallback)) {
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // Needs the layout created above, since _relayout fills it.
    setChildren(std::move(children));
}

// An index outside the list counts as closed.
bool MyExpansionPanelList::_isChildExpanded(int index) const {
    return index >= 0 && index < static_cast<int>(_children.size()) &&
           _children[static_cast<std::size_t>(index)].isExpanded;
}

void MyExpansionPanelList::_handlePressed(bool isExpanded, int index) {
    if (_expansionCallback) _expansionCallback(index, isExpanded);
}

void MyExpansionPanelList::setChildren(std::vector<MyExpansionPanel> children) {
    _children = std::move(children);
    while (_slices.size() > _children.size()) {
        // Deleting a slice also deletes its header and body, which are its descendants.
        delete _slices.back();
        _slices.pop_back();
    }
    for (std::size_t i = 0; i < _children.size(); ++i) {
        // A slice made in this pass takes its open state at once; one kept from an earlier pass
        // animates to it.
        const bool first = i >= _slices.size();
        if (first) _slices.push_back(new Slice(this, static_cast<int>(i)));
        _slices[i]->update(_children[i], first);
    }
    _relayout();
}

// For closed, open, closed the column becomes slice, gap 16, slice, gap 8, slice (before scaling),
// with no dividers. Two open neighbours get only the 8 between them, and two closed neighbours get
// a divider and no gap.
void MyExpansionPanelList::_relayout() {
    // Deletes the layout items, including the trailing stretch, but not their widgets: the slices
    // remain children of the list and are added again below.
    while (_layout->count() > 0)
        delete _layout->takeAt(0);
    for (QWidget* gap : _gaps)
        delete gap;
    _gaps.clear();
    auto addGap = [this](double height) {
        auto* gap = new QWidget(this);
        gap->setFixedHeight(UiScale::px(height));
        _gaps.push_back(gap);
        _layout->addWidget(gap);
    };
    const std::size_t count = _children.size();
    bool previousWasSlice = false;
    for (std::size_t i = 0; i < count; ++i) {
        const bool open = _children[i].isExpanded;
        if (open && i != 0 && !_children[i - 1].isExpanded) {
            addGap(kGapBeforeOpen);
            previousWasSlice = false;
        }
        _slices[i]->setDividerAbove(previousWasSlice);
        _layout->addWidget(_slices[i]);
        previousWasSlice = true;
        if (open && i + 1 != count) {
            addGap(kGapAfterOpen);
            previousWasSlice = false;
        }
    }
    // Takes up spare height, so the panels stay packed at the top.
    _layout->addStretch(1);
}

std::vector<int> MyExpansionPanelList::gapHeights() const {
    std::vector<int> heights;
    for (int i = 0; i < _layout->count(); ++i) {
        QWidget* w = _layout->itemAt(i)->widget();
        if (w != nullptr && std::find(_gaps.begin(), _gaps.end(), w) != _gaps.end()) {
            // The minimum equals the fixed height set in _relayout, so the result is right even
            // before the layout has run.
            heights.push_back(w->minimumHeight());
        }
    }
    return heights;
}

QWidget* MyExpansionPanelList::headerRow(int index) const {
    // The cast turns a negative index into a huge one, so at() throws std::out_of_range for it
    // just as for an index past the end.
    return _slices.at(static_cast<std::size_t>(index))->tapArea();
}

QWidget* MyExpansionPanelList::bodyArea(int index) const {
    return _slices.at(static_cast<std::size_t>(index))->bodyArea();
}

MyExpandIcon* MyExpansionPanelList::expandIcon(int index) const {
    return _slices.at(static_cast<std::size_t>(index))->icon();
}

}  // namespace quillon
