#pragma once
#include <string>

// Every text the key and mouse handlers show: boxes, and the status texts
// the mode machine writes by number.

constexpr const char* ERASE_ALL_QUESTION = "塗料をすべて消去します。";
constexpr const char* CLEAR_POLYGONS_QUESTION = "ポリゴンをすべて消去します。";
constexpr const char* RESULTS_QUESTION = "作業結果をファイルへ出力します。";
constexpr const char* NUMBERS_EXHAUSTED_TEXT = "領域番号が上限（32767）に達しました。新しい領域は作成できません。";
constexpr const char* POLYGON_LIMIT_TEXT = "ポリゴン数が上限（1000）に達しました。新しいポリゴンは作成できません。";
constexpr const char* EQUAL_COLOUR_FORMAT =
    "この色｛ RGB平均色：%d %d %d ｝は №(%d)領域と同じです。\n\n同領域を 『 改修 』 しますか？\n\n”いいえ”の場合は同一色による新規作業です。";
constexpr const char* FINISH_REPAIR_FORMAT =
    "№（%d）領域｛ 密度：%d％　RGB平均色：%d %d %d ｝\n\nの 『 改修 』 作業を終了し\n\n№（%d）領域の作業（RGB検索）に移行します。";
constexpr const char* FINISH_REGION_FORMAT =
    "№（%d）領域｛ 密度：%d％　RGB平均色：%d %d %d ｝\n\nの塗装作業を終了し\n\n次の作業（RGB検索）に移行します。";
constexpr const char* CROP_QUESTION =
    "枠取り作業を実施しました。　幅,高さ %d,%d ⇒ %d,%d\n\n"
    "この画像を使用しますか？その場合、それまでの作業結果は初期化されます。";
constexpr const char* BRIGHTEN_QUESTION =
    "明るさを増す作業を実施しました。　最低輝度　%d ⇒ %d\n\nこの画像を使用しますか？";
constexpr const char* JOIN_QUESTION = "画像の連結作業を実施しました。　\n\nこの画像を使用しますか？";
constexpr const char* JOIN_SIZE_NOTICE =
    "画像の連結作業を実施する為には、旧画像(%d,%d)⇔新画像(%d,%d)の\n\n"
    "縦・横どちらかのサイズが一致する必要があります。";
constexpr const char* RECENT_FILE_GONE_FORMAT = "ファイル（%s）が見つからないため、一覧から削除しました。";
constexpr const char* JOIN_NO_MATCH_NOTICE =
    "旧画像に対して新画像の連結を試みましたが、RGBの一致する行または列は見つかりませんでした。";

constexpr const char* UNSAVED_WORK_QUESTION = "作業内容が保存されていません。保存しますか？";
constexpr const char* RECOVERY_QUESTION = "前回の作業が保存されずに終了しました。復元しますか？";
constexpr const char* SESSION_READ_FAILED_FORMAT = "作業ファイル（%s）を読み込めませんでした。";
constexpr const char* SESSION_SAVE_FAILED_FORMAT = "作業ファイル（%s）を保存できませんでした。";
constexpr const char* SESSION_IMAGE_MISSING_FORMAT = "作業の画像ファイル（%s）が見つかりません。";
constexpr const char* SESSION_IMAGE_SIZE_CHANGED_FORMAT = "作業の画像ファイル（%s）のファイルサイズが保存時と違います。";
constexpr const char* SESSION_IMAGE_CHANGED_FORMAT = "作業の画像ファイル（%s）の内容が保存時と違います。";
constexpr const char* SESSION_SIZE_MISMATCH_FORMAT = "画像の大きさが作業の大きさ（%d×%d）と違います。";

constexpr const char* UNDONE_FORMAT = "元に戻しました：%s";
constexpr const char* REDONE_FORMAT = "やり直しました：%s";

// The status texts of the mode machine.
constexpr int STATUS_NONE = 0;
constexpr int STATUS_READY = 1;
constexpr int STATUS_SAMPLING_STARTED = 2;
constexpr int STATUS_SEARCHING = 3;
constexpr int STATUS_WAITING = 4;
constexpr int STATUS_PAINTING_STARTED = 5;
constexpr int STATUS_PAINTING = 6;
constexpr int STATUS_FRESH_REMOVAL_STARTED = 7;
constexpr int STATUS_REMOVING_FRESH = 8;
constexpr int STATUS_ANY_REMOVAL_STARTED = 9;
constexpr int STATUS_REMOVING_ANY = 10;
constexpr int STATUS_PAINT_HIDDEN = 11;
constexpr int STATUS_DENSITY_EDIT = 12;
constexpr int STATUS_POLYGON_CLOSED = 13;
constexpr int STATUS_RESULTS_WRITTEN = 14;

// Writes a status text, its placeholders filled from the work and the
// cursor: the size step, the cursor's image point, the current level's
// percentage, the current region's colour and number, for a closed polygon
// the last recorded one, or for written results the image's result base.
void showStatus(int status);

// Returns the box text for a refused 'S': one line for each result file that
// could not be written, given the writers' codes (RESULT_ codes) in the
// order 'S' calls them; empty when all three were written.
std::string resultFailureText(const char* imageName, int outline, int paint, int bitmap);
