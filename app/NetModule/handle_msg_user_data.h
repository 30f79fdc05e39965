#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace quillon {

class MsgPacket;
struct HttpResponse;

// The data of "onUploadDrawToolDataCallback", "onModifyDrawTool" and "onDeleteDrawTool".
struct DrawToolSyncResult {
    // The service's result code.
    int eResult = 0;
    std::string strCodeMarket;
    int timeValue = 0;
    std::int64_t version = 0;
};

// The data of "onDownloadDrawToolData": the service's result code, and per drawing id its
// record, one character per byte.
struct DrawToolDownloadResult {
    int eResult = 0;
    std::string strCodeMarket;
    int timeValue = 0;
    std::int64_t version = 0;
    std::map<std::int64_t, std::string> mapData;
};

// The watch-list and drawing requests of the user-data service: byte bodies without an opcode,
// posted over HTTP; the replies reach the watch list or become notifications for the drawing
// manager. Only registered users' callers use them. A base of HandleMsg.
class HandleMsgUserData {
  public:
    using Callback = std::function<void()>;

    // The service's paths.
    static constexpr const char* kFavoriteAdd = "favorite-add";
    static constexpr const char* kFavoriteDelete = "favorite-delete";
    static constexpr const char* kFavoriteUpload = "favorite-upload";
    static constexpr const char* kAllDownload = "all-download";
    static constexpr const char* kDrawingUpload = "drawing-upload";
    static constexpr const char* kDrawingModify = "drawing-modify";
    static constexpr const char* kDrawingDelete = "drawing-delete";
    static constexpr const char* kDrawingDownload = "drawing-download";

    // Each request sends nothing while the user record has no user id.
    static void requestFavoritesAdd(const std::string& strCodeMarket,
                                    std::span<const std::uint8_t> extra);
    static void requestFavoritesDelete(const std::string& strCodeMarket);
    // An empty content packet sends nothing and calls nothing.
    static void requestFavoritesUpload(int listType, MsgPacket& content, Callback errorCallback,
                                       Callback successCallback = {});
    static void requestAllSettingFavDownload();
    // Gives the current window's watch list its way to these requests.
    static void installFavoritesRequests();
    // `entries`: per drawing its id (int32 for an upload, int64 for a modify), int32 length
    // and the record bytes.
    void requestDrawingToolUpload(const std::string& strCodeMarket, int timeValue, int count,
                                  std::span<const std::uint8_t> entries);
    void requestDrawingToolModify(const std::string& strCodeMarket, int timeValue, int count,
                                  std::span<const std::uint8_t> entries);
    // Id 0 deletes every drawing of the code key and period key.
    void requestDrawingToolDelete(std::int64_t drawingId, const std::string& strCodeMarket,
                                  int timeValue);
    void requestDrawingToolDownload(const std::string& strCodeMarket, int timeValue,
                                    std::int64_t localVersion);

    // The period key of the drawing requests: 1 while one drawing set serves every period.
    static int drawingPeriodKey(int chartTimeValue);

    // The request bodies; none without a user id (or, for the upload, without content).
    static std::optional<MsgPacket> buildFavoritesAdd(const std::string& strCodeMarket,
                                                      std::span<const std::uint8_t> extra);
    static std::optional<MsgPacket> buildFavoritesDelete(const std::string& strCodeMarket);
    static std::optional<MsgPacket> buildFavoritesUpload(int listType, MsgPacket& content);
    static std::optional<MsgPacket> buildAllSettingFavDownload();
    // The drawing bodies carry `owner`, the user whose set it is, when given (a set outlives
    // the session it was made in); else the signed-in user. None for an owner of 0.
    static std::optional<MsgPacket> buildDrawingToolUpload(
        const std::string& strCodeMarket, int timeValue, int count,
        std::span<const std::uint8_t> entries, std::optional<std::uint64_t> owner = std::nullopt);
    static std::optional<MsgPacket> buildDrawingToolModify(
        const std::string& strCodeMarket, int timeValue, int count,
        std::span<const std::uint8_t> entries, std::optional<std::uint64_t> owner = std::nullopt);
    static std::optional<MsgPacket> buildDrawingToolDelete(
        std::int64_t drawingId, const std::string& strCodeMarket, int timeValue,
        std::optional<std::uint64_t> owner = std::nullopt);
    static std::optional<MsgPacket> buildDrawingToolDownload(
        const std::string& strCodeMarket, int timeValue, std::int64_t localVersion,
        std::optional<std::uint64_t> owner = std::nullopt);

    // The replies.
    static void onFavoritesAddReply(const HttpResponse& response);
    static void onFavoritesDeleteReply(const HttpResponse& response);
    static void onFavoritesUploadReply(const HttpResponse& response, const Callback& errorCallback,
                                       const Callback& successCallback);
    // `stamp`: the watch list's stamp when the request was sent; a reply for an earlier login
    // is dropped.
    static void onAllSettingFavDownloadReply(const HttpResponse& response,
                                             std::optional<std::uint64_t> stamp = std::nullopt);
    static void onDrawingToolUploadReply(const HttpResponse& response);
    static void onDrawingToolModifyReply(const HttpResponse& response);
    static void onDrawingToolDeleteReply(const HttpResponse& response);
    static void onDrawingToolDownloadReply(const HttpResponse& response);
    // The fields of a drawing reply of the path; none (logged) for a failed status, an unknown
    // user or a short body.
    static std::optional<DrawToolSyncResult> readDrawingSyncReply(const HttpResponse& response,
                                                                  const std::string& path);
    static std::optional<DrawToolDownloadResult> readDrawingDownloadReply(
        const HttpResponse& response);

  protected:
    // Installs the watch list's requests in the window that creates the handler.
    HandleMsgUserData();
    ~HandleMsgUserData() = default;
};

}  // namespace quillon
