#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace quillon {

// One layer of a window's overlay: a widget that covers the whole window, stacked above the
// window's content in overlay order. `markNeedsBuild` re-runs the owner's build step.
class Overlay;

class OverlayEntry {
  public:
    explicit OverlayEntry(QWidget* widget, std::function<void()> build = {});
    ~OverlayEntry();
    OverlayEntry(const OverlayEntry&) = delete;
    OverlayEntry& operator=(const OverlayEntry&) = delete;

    QWidget* widget() const { return _widget; }
    void markNeedsBuild();
    bool mounted() const { return _mounted; }

  private:
    friend class Overlay;
    QPointer<QWidget> _widget;
    std::function<void()> _build;
    bool _mounted = false;
    // Where it is mounted; an entry destroyed while mounted takes itself out.
    QPointer<Overlay> _overlay;
};

// The layers above one engine window's content: routes' barriers and pages, floating menus.
// Entries are child widgets of the window, kept at its size and above everything else in it;
// the overlay never opens a top-level window of its own.
class Overlay : public QObject {
    Q_OBJECT

  public:
    explicit Overlay(QWidget* window);
    ~Overlay() override;

    // The overlay of the window that holds `widget` (made on first use).
    static Overlay* of(QWidget* widget);

    QWidget* window() const { return _window; }
    QRect rect() const;
    // Inserts at the top, or just above `above` when given.
    void insert(OverlayEntry* entry, OverlayEntry* above = nullptr);
    void insertAll(const std::vector<OverlayEntry*>& entries, OverlayEntry* above = nullptr);
    void remove(OverlayEntry* entry);
    const std::vector<OverlayEntry*>& entries() const { return _entries; }
    // Window-wide layers (tooltips, toasts, the loading overlay, global dialogs) stay above
    // every entry, routes pushed later included, in the order they came.
    void keepOnTop(QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class OverlayEntry;
    void _restack();
    QPointer<QWidget> _window;
    std::vector<OverlayEntry*> _entries;
    std::vector<QPointer<QWidget>> _onTop;
    bool _restackQueued = false;
};

}  // namespace quillon
