#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/DataBase/cloud_layout/cloud_layout_archive.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QVBoxLayout;

namespace quillon {

enum class UploadResultType { None, UploadSuccess, UploadError, DownloadSuccess, DownloadError };

// The settings the system group uploads, in archive order.
const std::array<const char*, 24>& cloudLayoutSettingKeys();
// The window's layout with the chosen groups; the others empty.
CloudLayout gatherCloudLayout(bool setting, bool chart, bool indicator);

// What came of a downloaded archive.
enum class CloudApply { Applied, Damaged, TooNew, Unreadable };
// Checks the whole archive first (format, version, every setting's kind), then writes all its
// groups into the local stores; nothing is written when any check fails.
CloudApply applyCloudLayout(std::span<const std::uint8_t> archive);

// The cloud layout dialog: upload any of the three groups for the signed-in user, or download
// the user's archive, apply it and restart.
class UploadSettingPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 316;
    static constexpr double kHeight = 232;

    explicit UploadSettingPanel(QWidget* parent = nullptr);
    static UploadSettingPanel* open(QWidget* context);

    void upload();
    void download();
    void rebuild() override;

    bool uploadSide() const { return uploadSide_; }
    UploadResultType result() const { return result_; }
    std::array<bool, 3> ticks{true, true, true};

  private:
    void finish(UploadResultType result);
    void onDownloaded(std::span<const std::uint8_t> body);

    bool uploadSide_ = false;
    UploadResultType result_ = UploadResultType::None;
    QVBoxLayout* column_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
