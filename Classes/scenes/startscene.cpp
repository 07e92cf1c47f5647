/*
 * Turns a list archive into a paged strip of icons and a card that changes by timer. Prepare may
 * start reading the archive on a worker thread; the constructor then builds the window, and Init
 * takes that result or reads the file itself, filling the icon pack before it makes anything from
 * it. The timer and the touch handlers both move the strip through ShowPage, which derives its
 * place from the current page. The window has to exist before Init runs, because icons are skipped
 * while there is no strip.
 */
#include "scenes/startscene.h"

#include <cstdlib>
#include <filesystem>
#include <future>
#include <system_error>

#include "app/audio.h"
#include "app/command.h"
#include "app/enviroment.h"
#include "app/serverconfig.h"
#include "content/downloadmgr.h"
#include "content/filepackage.h"
#include "content/imagepackage.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "scenes/featureditem.h"
#include "scenes/iconwithlabel.h"
#include "scenes/pagelabel.h"
#include "scenes/startitem.h"
#include "storage/ini.h"

namespace {

// Both the side of the pack's textures and the limit ReadLists sets on pictures it decodes early,
// so the two agree on what can fit.
constexpr int kIconsTexture = 512;
// The font of every text the scene shows.
constexpr const char* kFont = "font.ttf";
constexpr int kTimerId = 1;
constexpr size_t kMaxStoreIdLength = 255;
const engine::Vec2 kStartItemAt(22.0f, 409.0f);
const engine::Vec2 kFeaturedAt(307.0f, 210.0f);
const engine::Vec2 kPageLabelAt(935.0f, 20.0f);

// Plain range comparisons do not depend on the locale, and bytes beyond ASCII fail them whether
// char is signed or not.
bool IsStoreIdByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::unique_ptr<CImagePackages> MakeIconsPack() {
    return std::make_unique<CImagePackages>(kIconsTexture, kIconsTexture, true,
                                            CStartScene::kMaxIconTextures);
}

FeatredItemInfo InfoOf(const CRecord& record) {
    return {record.ToString("icon"), record.ToString("name"), record.ToString("info"),
            record.ToString("appid")};
}

}  // namespace

CStartScene::CStartScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, {.touchEnabled = true}), iconsPack_(MakeIconsPack()) {
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile(kSheet, kSheetTexture);
    BuildWindow();
    CStartItem* startItem = CStartItem::Create([this](engine::Ref* sender) { OnStart(sender); });
    startItem->SetPosition(kStartItemAt);
    AddChild(startItem);

    int version = 0;
    const int icons = Init(MoreDir(), &version);
    if (icons < 1) {
        // Null keeps the version the downloaded list gave, or 0 if it gave none, so the request
        // below speaks of that copy and not of the built-in one.
        Init("", nullptr);
    }
    Download(version);
    CTimerMgr::Instance().addTimer(this, kTimerId, kPageSeconds);
}

std::vector<std::string> CStartScene::GetPictures() {
    return {std::string(kBackground) + ".cpt", kSheetTexture};
}

CStartScene::~CStartScene() {
    CTimerMgr::Instance().delTimer(this);
    engine::SpriteFrameCache::Instance().RemoveSpriteFramesFromFile(kSheet);
}

void CStartScene::BuildWindow() {
    engine::Sprite* background = GetBackground();
    // Without a background strip_ stays null, which is why Init, ShowPage and OnTouchBegan test
    // it.
    if (background == nullptr) {
        return;
    }
    backgroundRect_ = engine::Rect(background->GetPosition(), background->GetContentSize());
    strip_ = engine::Node::Create();
    strip_->SetPosition(kStripX, kStripY);
    background->AddChild(strip_);
    engine::Texture* texture = background->GetTexture();
    if (texture == nullptr) {
        return;
    }
    const engine::Size size = texture->GetContentSize();
    // Texture rectangles count down from the top, the window up from the bottom. For a picture 800
    // high, top is 800 - 270 = 530, and rows 530 to 760 are the window's 40 to 270.
    const float top = size.height - kWindow.GetMaxY();
    const engine::Rect covers[] = {
        {0.0f, top, kWindow.GetMinX(), kWindow.size.height},
        {kWindow.GetMaxX(), top, size.width - kWindow.GetMaxX(), kWindow.size.height},
    };
    for (const engine::Rect& cover : covers) {
        engine::Sprite* piece = engine::Sprite::CreateWithTexture(texture, cover);
        if (piece == nullptr) {
            continue;
        }
        // With its anchor at the lower left corner, each piece lands exactly on the part of the
        // background it was cut from. The pieces are added after the strip so that they cover it.
        piece->SetAnchorPoint(engine::Vec2(0.0f, 0.0f));
        piece->SetPosition(cover.origin.x, kWindow.GetMinY());
        background->AddChild(piece);
    }
}

void CStartScene::OnClose() {}

void CStartScene::OnStart(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    ShowScene(SceneCode::Splash, 0);
}

void CStartScene::OnFeatured(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    // An empty list has index 0 and size 0, so it returns here as well.
    if (featuredIndex_ < 0 || featuredIndex_ >= static_cast<int>(featured_.size())) {
        return;
    }
    const std::string& appid = featured_[static_cast<size_t>(featuredIndex_)].appid;
    SendCommand("openstore", appid);
    Analytics::Event("StartGame", 0, appid);
}

void CStartScene::onTime(int /*id*/) {
    // A finger on the strip holds it: the page must not change under the drag.
    const bool dragging = touch_.IsInRecord() && touch_.GetTag() == 1;
    if (!pagingStopped_ && !dragging) {
        NextPage();
    }
    // The card goes on changing after a swipe has stopped the paging. The remainder wraps the
    // index: with three entries, 2 is followed by 0.
    if (featuredItem_ != nullptr && !featured_.empty()) {
        ShowFeatured((featuredIndex_ + 1) % static_cast<int>(featured_.size()));
    }
}

void CStartScene::ShowFeatured(int index) {
    featuredIndex_ = index;
    // shown_ has one element for each of featured_, in the same order, so one index serves both.
    const CFeaturedItem::Shown& shown = shown_[static_cast<size_t>(index)];
    if (shown.icon) {
        featuredItem_->Show(shown);
    }
}

// The nodes belong to their parents, so each pointer is dropped together with its removal. The
// icons go before the pack that supplied their pictures is replaced.
void CStartScene::ClearLists() {
    featured_.clear();
    shown_.clear();
    featuredIndex_ = 0;
    for (CIconWithLabel* icon : icons_) {
        icon->RemoveFromParent();
    }
    icons_.clear();
    if (pageLabel_ != nullptr) {
        pageLabel_->RemoveFromParent();
        pageLabel_ = nullptr;
    }
    if (featuredItem_ != nullptr) {
        featuredItem_->RemoveFromParent();
        featuredItem_ = nullptr;
    }
    pageCount_ = 0;
    curPage_ = 0;
    // Pictures of an archive given up on must not stand in for the next one's.
    iconsPack_ = MakeIconsPack();
}

namespace {

// What Prepare started: the file it reads and, once done, the lists.
struct PreparedLists {
    std::string path;
    std::future<CStartLists> lists;
};

// The state lives outside any scene because Prepare runs before one exists. A valid future means a
// result nobody has taken yet; as it comes from std::async, its destructor at exit waits for a
// worker still running.
PreparedLists& Prepared() {
    static PreparedLists prepared;
    return prepared;
}

}  // namespace

// Where the host puts the list it downloads.
std::string CStartScene::MoreDir() {
    return CEnviroment::Instance().GetSelfStorageDir() + "More/";
}

// The constructor's first choice: the downloaded list when there is one.
std::string CStartScene::FirstListPath() {
    // TakeLists compares paths as strings, so both results here must be spelt just as GetFileName
    // spells them for Init. The error code keeps a failed check from throwing; it simply counts as
    // no file.
    const std::string downloaded = MoreDir() + kArchive;
    std::error_code ec;
    if (std::filesystem::is_regular_file(downloaded, ec)) {
        return downloaded;
    }
    return engine::FileUtils::Instance().FullPathForFilename(kArchive);
}

void CStartScene::Prepare() {
    PreparedLists& prepared = Prepared();
    // A second call before the lists are taken changes nothing.
    if (prepared.lists.valid()) {
        return;
    }
    prepared.path = FirstListPath();
    // The worker gets its own copy of the path and shares no data with the caller until the future
    // is read. The async policy forces a thread; the default could put the work off until get().
    prepared.lists =
        std::async(std::launch::async, [path = prepared.path] { return ReadLists(path, true); });
    // Last: while the font library loads a new thread waits, and SDL's start is over by now.
    engine::FontCache::PrepareInBackground(kFont);
}

CStartLists CStartScene::ReadLists(const std::string& path, bool decodeIcons) {
    CStartLists lists;
    lists.loaded = lists.archive.Load(path);
    CIni list(&lists.archive, "zzz.txt");
    const CSection* games = lists.loaded ? list.GetSection("Games") : nullptr;
    // The early return still hands over the archive, with no pictures listed; Init then has the
    // pack read them from the archive.
    if (!decodeIcons || games == nullptr || games->Records().size() > kMaxGames) {
        return lists;
    }
    // One after another: this runs beside the window's start, which more threads would only
    // slow, and is done long before the scene needs it.
    for (const CRecord& record : games->Records()) {
        // pictures and icons grow together, so equal indexes belong together. A picture that is
        // absent, too large or damaged still takes a place, with an image nothing was decoded
        // into.
        lists.pictures.push_back(record.ToString("icon"));
        const std::vector<uint8_t>* entry = lists.archive.Get(lists.pictures.back());
        lists.icons.emplace_back();
        // A picture that could never fit a texture is not decoded at all.
        int width = 0;
        int height = 0;
        if (entry != nullptr &&
            engine::Image::ReadSize(entry->data(), entry->size(), width, height) &&
            width <= kIconsTexture && height <= kIconsTexture) {
            lists.icons.back().InitWithImageData(entry->data(), entry->size());
        }
    }
    return lists;
}

// get() waits for the worker if need be and leaves the future invalid, so a prepared result serves
// once. When no list was downloaded, Prepare read the built-in one: the constructor's first Init
// does not match that path and leaves the result for the second.
CStartLists CStartScene::TakeLists(const std::string& path) {
    PreparedLists& prepared = Prepared();
    if (prepared.lists.valid() && prepared.path == path) {
        return prepared.lists.get();
    }
    return ReadLists(path, false);
}

int CStartScene::Init(const std::string& dir, int* version) {
    ClearLists();
    CStartLists lists = TakeLists(GetFileName(dir, kArchive));
    if (!lists.loaded) {
        return 0;
    }
    const CFilePackage& archive = lists.archive;
    CIni list(&archive, "zzz.txt");
    if (CSection* info = list.GetSection("Info"); version != nullptr && info != nullptr) {
        if (const CRecord* first = info->First()) {
            *version = first->ToInt("version");
        }
    }
    CSection* games = list.GetSection("Games");
    // Returning 0 makes the constructor turn to the built-in list. A list of 128 games is
    // accepted, one of 129 is not.
    if (games == nullptr || games->Records().size() > kMaxGames) {
        return 0;
    }
    std::vector<std::string> pictures;
    for (const CRecord& record : games->Records()) {
        const FeatredItemInfo info = InfoOf(record);
        // Every record's picture is listed, advertised or not, because the comparison below needs
        // the same sequence that ReadLists recorded.
        pictures.push_back(info.icon);
        // The card needs all four texts, while the strip further down asks only for a valid
        // identifier and an icon that could be made.
        if (IsAdvertised(info.appid) && info.Check()) {
            featured_.push_back(info);
        }
    }
    if (lists.pictures == pictures) {
        iconsPack_->Add(pictures, lists.icons);
    } else {
        iconsPack_->Add(&archive, pictures);
    }
    // A second pass, since the pack must hold the pictures before an icon is created from it.
    for (const CRecord& record : games->Records()) {
        const FeatredItemInfo info = InfoOf(record);
        if (!IsAdvertised(info.appid)) {
            continue;
        }
        CIconWithLabel* icon =
            CIconWithLabel::Create(iconsPack_.get(), info.icon, info.name, info.appid);
        if (!icon->IsOk() || strip_ == nullptr) {
            continue;
        }
        strip_->AddChild(icon);
        // Counting the icons already placed, not the records, leaves no gap for a skipped one: the
        // third usable icon stands at 310.
        icon->SetPosition(kIconSpacing * static_cast<float>(icons_.size()), 0.0f);
        icons_.push_back(icon);
    }
    const int count = static_cast<int>(icons_.size());
    // Rounds up: 4 icons make one page, 9 make three, and none make 0.
    pageCount_ = (count + kIconsPerPage - 1) / kIconsPerPage;
    pageLabel_ = CPageLabel::Create("start_point", pageCount_);
    pageLabel_->SetPosition(kPageLabelAt);
    AddChild(pageLabel_);
    ShowPage(0);
    // What the card shows of each application is made here, so that the timer only assigns.
    for (const FeatredItemInfo& info : featured_) {
        shown_.push_back(
            CFeaturedItem::Prepare(iconsPack_->CreateSprite(info.icon), info.name, info.info));
    }
    if (!featured_.empty()) {
        // lrand48 never returns a negative number, so the remainder is a valid index. The card
        // thus starts at a random entry.
        featuredIndex_ = static_cast<int32_t>(lrand48() % static_cast<long>(featured_.size()));
        const FeatredItemInfo& shown = featured_[static_cast<size_t>(featuredIndex_)];
        // With no picture for the chosen entry there is no card, and onTime leaves the rotation
        // alone.
        if (engine::Sprite* sprite = iconsPack_->CreateSprite(shown.icon)) {
            featuredItem_ =
                CFeaturedItem::Create([this](engine::Ref* sender) { OnFeatured(sender); }, sprite,
                                      shown.name, shown.info);
            AddMenuItem(featuredItem_, kFeaturedAt);
            featuredItem_->Prefetch(shown_);
        }
    }
    return count;
}

bool& CStartScene::RequestPending() {
    static bool pending = true;
    return pending;
}

bool CStartScene::IsRequestPending() {
    return RequestPending();
}

void CStartScene::Download(int version) {
    if (!RequestPending()) {
        return;
    }
    // Cleared before the request is sent and never set again by this class, so a failed download
    // is not repeated in the same run.
    RequestPending() = false;
    CDownloadMgr::Instance().Download(MoreGamesUrl(version), MoreDir() + "more.zip");
}

std::string CStartScene::MoreGamesUrl(int version) {
    const CServerConfig& server = CServerConfig::Instance();
    return server.GetWebRoot() + "more/start.php?" + server.GetCommonQuery() +
           "&version=" + std::to_string(version);
}

// A page out of range leaves curPage_ alone, but the strip is still put back in place; cancelled
// drags and swipes past either end rely on that. Page 2 puts the strip at 702 - 2 * 620 = -538.
void CStartScene::ShowPage(int page) {
    if (page >= 0 && page < pageCount_) {
        curPage_ = page;
    }
    if (strip_ != nullptr) {
        strip_->SetPositionX(kStripX - kPageWidth * static_cast<float>(curPage_));
    }
    if (pageLabel_ != nullptr) {
        pageLabel_->ShowPage(curPage_);
    }
}

void CStartScene::NextPage() {
    // Wraps to the first page after the last; with no pages at all it asks for 0, which ShowPage
    // treats as out of range.
    ShowPage(curPage_ + 1 < pageCount_ ? curPage_ + 1 : 0);
}

std::string CStartScene::GetFileName(const std::string& dir, const std::string& name) const {
    if (!dir.empty()) {
        // The parts are joined as they are, so dir must end with its separator.
        return dir + name;
    }
    return engine::FileUtils::Instance().FullPathForFilename(name);
}

bool CStartScene::IsMe(const std::string& appid) const {
    return appid == CEnviroment::Instance().GetAppID();
}

bool CStartScene::IsStoreId(const std::string& appid) {
    if (appid.empty() || appid.size() > kMaxStoreIdLength) {
        return false;
    }
    for (const char c : appid) {
        if (!IsStoreIdByte(c)) {
            return false;
        }
    }
    return true;
}

bool CStartScene::IsAdvertised(const std::string& appid) const {
    return IsStoreId(appid) && !IsMe(appid);
}

engine::Vec2 CStartScene::Convert(engine::Vec2 point, const engine::Rect& rect) {
    // For a background centred on x = 640 and 1440 wide, the point 640 becomes 640 - 640 + 720 =
    // 720, measured from its left edge.
    return engine::Vec2(point.x - rect.origin.x + rect.size.width / 2.0f,
                        point.y - rect.origin.y + rect.size.height / 2.0f);
}

bool CStartScene::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (!touch_.Beg(0, touch)) {
        return false;
    }
    const engine::Vec2 at = Convert(touch_.GetStart(), backgroundRect_);
    if (strip_ != nullptr && at.x >= kWindow.GetMinX() && at.x < kWindow.GetMaxX() &&
        at.y >= kWindow.GetMinY() && at.y < kWindow.GetMaxY()) {
        // Tag 1 marks a touch that began inside the window, and is set only when strip_ exists;
        // the other handlers use the strip without a test because they check the tag first.
        touch_.SetTag(1);
        dragStartX_ = static_cast<int32_t>(strip_->GetPositionX());
    }
    return true;
}

void CStartScene::OnTouchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (touch_.Record(touch) && touch_.GetTag() == 1) {
        // Worked out from the start of the touch each time, so steps do not add up errors: from
        // 702, a finger going from 900 to 850 puts the strip at 652.
        strip_->SetPositionX(static_cast<float>(dragStartX_) + touch_.GetCurrent().x -
                             touch_.GetStart().x);
    }
}

void CStartScene::OnTouchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    // End comes first in the condition so that the record is closed for touches outside the strip
    // too.
    if (!touch_.End(touch) || touch_.GetTag() != 1) {
        return;
    }
    // The farthest distance decides, not the last one: a finger that went 50 units away and came
    // back opens nothing, and OnSwipeEnded returns the strip to its page.
    if (touch_.MaxDistance() >= kSwipeDistance) {
        OnSwipeEnded();
    } else {
        OnTap();
    }
}

void CStartScene::OnTouchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    // A cancelled touch neither opens an application nor stops the paging.
    if (touch_.End(touch) && touch_.GetTag() == 1) {
        ShowPage(curPage_);
    }
}

void CStartScene::OnSwipeEnded() {
    const float dx = touch_.GetCurrent().x - touch_.GetStart().x;
    // Only the sideways distance at the end turns a page, so a mostly vertical drag falls through
    // to the last branch. A swipe beyond the first or last page springs back but still stops the
    // automatic paging.
    if (dx <= -kSwipeDistance) {
        ShowPage(curPage_ + 1);
        pagingStopped_ = true;
    } else if (dx >= kSwipeDistance) {
        ShowPage(curPage_ - 1);
        pagingStopped_ = true;
    } else {
        ShowPage(curPage_);
    }
}

void CStartScene::OnTap() {
    // Subtracting the strip's present position gives a point in the coordinates the icons are
    // placed in, whichever page is showing.
    const engine::Vec2 onStrip =
        Convert(touch_.GetCurrent(), backgroundRect_) - strip_->GetPosition();
    for (size_t k = 0; k < icons_.size(); ++k) {
        CIconWithLabel* icon = icons_[k];
        // Convert expects a centre and a size, and so turns the point into the icon's own
        // coordinates for IsIn. The first icon hit ends the search; a tap between icons does
        // nothing.
        const engine::Rect rect(icon->GetPosition(), icon->GetContentSize());
        if (icon->IsIn(Convert(onStrip, rect))) {
            SendCommand("openstore", icon->GetData());
            Analytics::Event("StartGame", static_cast<int>(k), icon->GetData());
            return;
        }
    }
}
