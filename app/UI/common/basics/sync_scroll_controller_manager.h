#pragma once

#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>
#include "engine/core/bound.h"

namespace quillon {

enum class ScrollNotification { start, update, end };

// The vertical scroll position of one table list. A user scroll (wheel, bar drag) reports
// start, updates and end; a jump reports the three at once.
class TableScrollController : public QObject {
    Q_OBJECT

  public:
    explicit TableScrollController(double initialScrollOffset = 0, QObject* parent = nullptr);

    void attach(QAbstractScrollArea* view);
    bool hasClients() const { return _view != nullptr; }
    double initialScrollOffset() const { return _initial; }
    double offset() const;
    void jumpTo(double offset);
    // Moves the list without reporting a scroll: the echo of another list's move.
    void follow(double offset);
    std::function<void(ScrollNotification)> onNotification;

  Q_SIGNALS:
    void offsetChanged(double offset);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void _notify(ScrollNotification n);
    void _begin();
    QPointer<QAbstractScrollArea> _view;
    double _initial;
    bool _active = false;
    bool _jumping = false;
    bool _following = false;
    engine::Timer _idle;
};

// Keeps the vertical offsets of the table's two lists equal: the list whose scroll started
// first leads until its scroll ends, and only its updates move the other.
class SyncScrollControllerManager {
  public:
    void registerScrollController(TableScrollController* controller);
    void unregisterScrollController(TableScrollController* controller);
    void processNotification(ScrollNotification notification, TableScrollController* controller,
                             const std::string& tag);
    TableScrollController* leader() const { return _leader; }
    // Every offset change of one list moves the others, whatever moved it (wheel, the bar's
    // track or thumb, code); the moves it causes are not echoed back.
    void mirror(TableScrollController* from);

  private:
    bool _mirroring = false;
    std::vector<TableScrollController*> _registered;
    TableScrollController* _leader = nullptr;
    bool _scrolling = false;
};

}  // namespace quillon
