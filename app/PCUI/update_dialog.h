#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PCUI/overlay_layer.h"
#include "engine/async/stream.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

class UpdateProgressBar;

// The update dialog over a barrier: the new version, its change lines and one button that
// downloads the package and then installs it. Closing cancels a running download. It never
// waits in a loop: the download reports through callbacks and "updateComplete".
class UpdateDialog : public OverlayLayer {
    Q_OBJECT

  public:
    // The dialog queue's id and the route name the home page looks for.
    static constexpr const char* kQueueId = "update";
    static constexpr const char* kRouteName = "updatePage";

    using Closed = std::function<void()>;

    // `data` is the version check's answer; `downloaded` is replaced by the dialog's own check
    // of the package on disk, which answers on the next turn of the loop.
    UpdateDialog(QWidget* host, nlohmann::ordered_json data, bool downloaded, Closed closed = {});
    ~UpdateDialog() override;

    // The close button: cancels the download, renews the token and closes.
    void closeDialog();
    // The main button.
    void operation();
    // On "updateComplete".
    void update();

    const nlohmann::ordered_json& data() const { return data_; }
    bool bDownloaded() const { return bDownloaded_; }
    bool bEnable() const { return bEnable_; }
    double fProgress() const { return fProgress_; }
    const std::string& updateVersion() const { return updateVersion_; }
    const std::vector<std::string>& vtUpdateMsg() const { return vtUpdateMsg_; }
    const std::string& strUpdateUrl() const { return strUpdateUrl_; }

    QWidget* panel() const { return panel_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* mainButton() const { return main_; }
    QWidget* progressBar() const;
    // The notice under the button; hidden until the button has something to say.
    QLabel* notice() const { return notice_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hostResized() override { place(); }

  private:
    void build();
    void rebuild();
    void place();
    void checkPackage();
    void startDownload(const std::string& path);
    void showNotice(const std::string& message);

    nlohmann::ordered_json data_;
    bool bDownloaded_ = false;
    std::string updateVersion_;
    std::vector<std::string> vtUpdateMsg_;
    std::string strUpdateUrl_;
    engine::Subscription updateObserver_;
    double fProgress_ = 0;
    bool bEnable_ = true;
    bool closed_ = false;
    Closed closedCallback_;

    QWidget* panel_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* band_ = nullptr;
    QPushButton* main_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* noticeGap_ = nullptr;
    UpdateProgressBar* progress_ = nullptr;
};

}  // namespace quillon
