#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/PCUI/settings/shortcut_editor_state.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

// The shortcut tab of the settings dialog: every action with its key, a search by name, the
// capture of a new key (confirmed with Enter), clearing a key, the defaults and the two slide
// counts. While the editor's listener or search field has the focus the window's shortcuts do
// not run: the keys stop here.
class ShortcutPanel : public QWidget {
  public:
    explicit ShortcutPanel(QWidget* parent = nullptr);
    ~ShortcutPanel() override;

    ShortcutEditorState& state() { return *state_; }
    // Writes the table once, when the editor goes.
    void release();
    // Rows are rebuilt from the state.
    void redraw();
    QLineEdit* searchField() const { return search_; }
    QWidget* keyListener() const;
    // The key box of the row of the item with that name; null when it is not listed.
    QWidget* keyBoxOf(const std::string& name) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class KeyListener;
    void startCapture(const std::string& name);
    void askTakeOver(ShortcutItem& other, std::function<void(bool)> answer);

    std::unique_ptr<ShortcutEditorState> state_;
    QLineEdit* search_ = nullptr;
    KeyListener* listener_ = nullptr;
    QScrollArea* list_ = nullptr;
    bool released_ = false;
};

}  // namespace quillon
