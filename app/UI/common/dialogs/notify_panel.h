#pragma once

#include <QString>
#include <optional>
#include <string>

#include "app/DataBase/news/notify_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QScrollArea;

namespace quillon {

// The centred panel that shows one user notice: title, time, a line, then the scrollable
// content with its picture and, for type 100, the hint to open the details. Requesters open it
// through the dialog queue with the notice's id as the queue id; the close icon closes it with
// that id. A notice that is not (or no longer) stored shows "no data", closable as well, so a
// removed notice never leaves the queue blocked behind a dialog nobody can close.
class NotifyPanel : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kMaxHeight = 540;
    static constexpr char32_t kCloseGlyph = 58681;

    explicit NotifyPanel(std::string id, QWidget* parent = nullptr);

    const std::string& id() const { return id_; }
    const std::optional<UserNewsInfo>& data() const { return data_; }
    bool bIsNotify() const { return bIsNotify_; }
    double panelWidth() const { return width_; }
    double minHeight() const { return minHeight_; }
    // The title picture of the notice style for the current skin.
    static std::string titlePicture();
    // A parsed notice as label rich text with its styles and links.
    static QString richContent(const XmltData& parsed);

    QWidget* closeButton() const { return close_; }
    QLabel* contentLabel() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QLabel* detailsHint() const { return details_; }

    void rebuild() override;

  private:
    void close();

    std::string id_;
    std::optional<UserNewsInfo> data_;
    std::optional<XmltData> parsed_;
    bool bIsNotify_ = false;
    double width_ = 428;
    double minHeight_ = 200;
    double extraTop_ = 0;
    double extraSide_ = 0;
    QWidget* body_ = nullptr;
    QWidget* close_ = nullptr;
    QLabel* content_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* details_ = nullptr;
};

}  // namespace quillon
