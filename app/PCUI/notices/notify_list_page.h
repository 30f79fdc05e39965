#pragma once

#include <QDateTime>
#include <QPointF>
#include <string>
#include <vector>

#include "app/DataBase/news/notify_data.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QVBoxLayout;

namespace quillon {

// The right-hand panel listing the user's notices newest first, each with its time, title,
// styled text, picture and, for type 100, the details line. Opening it marks the notices it
// shows read (one read mark for all of them); its one action deletes every notice. It keeps the
// ids of the notices it shows and looks each up in the store, which owns the records.
class NotifyListPage : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr char32_t kDeleteGlyph = 0xE5B7;
    static constexpr int kDetailsType = 100;

    explicit NotifyListPage(QWidget* context, QWidget* parent = nullptr);
    // The panel at the window's right edge under the notice button of `context`'s window.
    static NotifyListPage* open(QWidget* context, QPointF at);

    // "今天 HH:mm" for a time of today, else "MM月dd日 HH:mm", in the window's language ("Today
    // HH:mm", "MM-dd HH:mm" in English); the store's time text as read when it is no time.
    static QString timeText(const std::string& strTime, const QDateTime& now);
    // A picture address on the legacy image host moves to the configured CDN.
    static QString replaceUrl(const QString& address);

    void updateInfoList();
    void parseList();
    void deleteAll();

    const std::vector<std::string>& shownIds() const { return ids_; }
    const std::vector<XmltData>& infoList() const { return infoList_; }
    QWidget* deleteButton() const { return delete_; }

    void rebuild() override;

  private:
    void build(QWidget* context);

    std::vector<std::string> ids_;
    std::vector<XmltData> infoList_;
    QWidget* delete_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    // The page's own read marks and removals post too; it has taken them already.
    bool updating_ = false;
    std::size_t marked_ = 0;
};

}  // namespace quillon
