#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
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
    // A window-wide layer's entry lives with its widget and leaves its geometry alone.
    bool _ownsWidget = true;
    bool _followsWindow = true;
    // Where it is mounted; an entry destroyed while mounted takes itself out.
    QPointer<Overlay> _overlay;
};

// The layers above one engine window's content, in two bands: routes' barriers and pages and
// floating menus below; window-wide layers (tooltips, toasts, the loading overlay, global
// dialogs) above them, routes pushed later included. Entries are child widgets of the window,
// kept above everything else in it; the overlay never opens a top-level window of its own.
class Overlay : public QObject {
    Q_OBJECT

  public:
    explicit Overlay(QWidget* window);
    ~Overlay() override;

    // The overlay of the window that holds `widget` (made on first use).
    static Overlay* of(QWidget* widget);

    QWidget* window() const { return _window; }
    QRect rect() const;
    // Inserts at the top of the lower band, or just above `above` when given.
    void insert(OverlayEntry* entry, OverlayEntry* above = nullptr);
    void insertAll(const std::vector<OverlayEntry*>& entries, OverlayEntry* above = nullptr);
    // Inserts at the top of the upper band.
    void insertOnTop(OverlayEntry* entry);
    // A window-wide layer that places itself: its entry goes when the widget goes.
    OverlayEntry* insertOnTop(QWidget* widget);
    void remove(OverlayEntry* entry);
    // The lower band, bottom first.
    const std::vector<OverlayEntry*>& entries() const { return _entries; }
    // The upper band, bottom first.
    const std::vector<OverlayEntry*>& topEntries() const { return _topEntries; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class OverlayEntry;
    void _mount(OverlayEntry* entry);
    void _restack();
    QPointer<QWidget> _window;
    std::vector<OverlayEntry*> _entries;
    std::vector<OverlayEntry*> _topEntries;
    std::vector<std::unique_ptr<OverlayEntry>> _ownedTop;
    bool _restackQueued = false;
};

}  // namespace quillon
