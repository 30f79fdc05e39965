#pragma once

#include <QWidget>
#include <string>

namespace quillon {

struct SavedWindowGeometry;

// Where each window keeps its size, position and maximised state in the preference store,
// under keys that begin with the window's key ("main", "chart2" ...). As a widget it wraps a
// window's content and saves the size whenever that content is laid out anew.
class HomePageSizeChangeListener : public QWidget {
  public:
    // The position meaning "none stored".
    static constexpr int incorrectPos = -9999;
    // Narrower windows store nothing.
    static constexpr double kMinWidth = 600;

    explicit HomePageSizeChangeListener(QWidget* child, QWidget* parent = nullptr);

    // The keys of a window; the running window's without an argument.
    static std::string getMaxKey(const std::string& strKey = runningKey());
    static std::string getWidthKey(const std::string& strKey = runningKey());
    static std::string getHeightKey(const std::string& strKey = runningKey());
    static std::string getLeftKey(const std::string& strKey = runningKey());
    static std::string getTopKey(const std::string& strKey = runningKey());

    static bool getIsMax();
    static int getWidth();
    static int getHeight();
    static int getPosX();
    static int getPosY();
    static bool getIsMaxByKey(const std::string& strKey);
    static int getWidthByKey(const std::string& strKey);
    static int getHeightByKey(const std::string& strKey);
    static int getPosXByKey(const std::string& strKey);
    static int getPosYByKey(const std::string& strKey);
    // All of the running window's values, as the login page restores the main window from them.
    static SavedWindowGeometry savedGeometry();

    // On Windows, while no login page is shown: stores the window's left and top.
    static void saveWindowPos();
    // Stores the maximised flag and, when not maximised, the layout size of `context`'s window
    // content; nothing on touch systems, while the login page is shown or below 600 wide.
    static void saveWindowSize(QWidget* context);

    static std::string runningKey();

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace quillon
