#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/stream.h"

class QScrollArea;
class QVBoxLayout;

namespace quillon {

class StockData;
class StockInfo;
class UiTimer;

// The mini-quote process's one screen: the user's watch list with live prices, docked at the
// right edge of the screen. It shares nothing with the main process but files in the writable
// directory: it reads the watch list the main window writes ("favoriteUser"), keeps its own
// skin ("minQuote") and asks the main window to open an instrument through the request file.
class MinQuoteWindow : public QWidget {
  public:
    static constexpr const char* kSkinFile = "minQuote";
    // Shown when the watch list is empty or missing.
    static constexpr const char* kDefaultCode = "DXY.NYF";
    static constexpr double kWidth = 320;
    static constexpr double kCollapsedHeight = 85;
    static constexpr double kExpandedHeight = 380;
    static constexpr double kHeaderHeight = 36;
    static constexpr int kReloadMs = 4000;
    static constexpr int kSubscribeMs = 1000;

    explicit MinQuoteWindow(QWidget* parent = nullptr);
    ~MinQuoteWindow() override;

    // The entry routine's placement: nothing for an empty list or a first argument beginning
    // with "-"; otherwise the window comes to the top at the right edge of its screen.
    static void init(const std::vector<std::string>& arguments);
    // Sends the window's short-quote set when it changed since the last send (always with
    // bFilter false).
    static void setShortSubscribe(bool bFilter = true);
    // The instruments of a "favoriteUser" text in file order; codes the catalogue lacks are
    // skipped, and text that is not a JSON array of texts gives none (logged).
    static std::vector<StockInfo*> parseList(const std::string& text, const StockData& stocks);
    // One server of the server list's answer {"server": ["host:port", ...]}, picked at random;
    // nothing (logged) for an answer without a usable entry.
    static std::optional<std::pair<std::string, int>> pickServer(const std::string& body);

    // One reload: the swapped-colour setting, then the watch list file.
    void reloadList();
    void readSkinFile();
    // A row press: writes the open request and starts the main window when none runs.
    void onPress(const StockInfo& stock);

    void switchSkin();
    void switchPin();
    void switchExpand();
    void closeWindow();

    const std::vector<StockInfo*>& stocks() const { return stocks_; }
    bool expanded() const { return expanded_; }
    bool pinned() const { return pinned_; }
    // How often the rows were rebuilt, for tests of the reload rules.
    int rebuildCount() const { return rebuilds_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class Row;
    class Header;
    void requestServer();
    void onCatalogueLoaded();
    void rebuildRows();
    void resizeForExpand();

    std::string lastText_;
    std::vector<StockInfo*> stocks_;
    bool expanded_ = false;
    bool pinned_ = false;
    bool catalogueLoaded_ = false;
    bool frameless_ = false;
    double expandedHeight_ = 0;
    int rebuilds_ = 0;
    Header* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    std::unique_ptr<UiTimer> subscribeTimer_;
    std::unique_ptr<UiTimer> reloadTimer_;
    engine::Subscription symbolList_;
    engine::Subscription language_;
};

}  // namespace quillon
