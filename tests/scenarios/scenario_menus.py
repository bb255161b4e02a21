"""Every menu of the main window opened with the mouse: its items' captions
and shortcut keys are the ones the program's menus are meant to have, in that order;
separators show no text (neither in what the program says of them nor in
the pixels of their rows); with no document every Edit item is off."""
import os

from kwscenario import Failure, is_dark, require
from PIL import Image

PLANNED = "planned"  # meant to come but not in the program yet: remove the mark when the item comes

MENU_BAR = ["ファイル(&F)", "編集(&E)", "選択範囲(&S)", "フィルタ(&T)", "表示(&V)", "スナップ(&N)", "ウィンドウ(&W)", "ヘルプ(&H)"]

# (caption, shortcut as Qt writes it, planned?) in the order the menu shows them.
FILE_MENU = [
    ("新規作成(&N)...", "Ctrl+N", None),
    ("新規プロジェクト(&M)...", "", None),
    ("クリップボードから新規作成(&B)...", "", None),
    ("開く(&O)...", "Ctrl+O", None),
    ("最近開いたファイル(&F)", "", None),
    ("最近開いたフォルダ(&D)", "", None),
    ("閉じる(&C)", "Ctrl+W", None),
    ("保存(&S)", "Ctrl+S", None),
    ("名前を付けて保存(&A)...", "Ctrl+Alt+S", None),
    ("名前を付けて保存(&V)", "", None),
    ("ラスタライズ(&I)", "", None),
    ("印刷設定(&R)...", "", None),
    ("印刷(&P)...", "Ctrl+P", None),
    ("TWAIN32機器からの入力(&T)...", "", None),
    ("キャプチャ(&K)", "", None),
    ("タブレットの設定(&W)", "", None),
    ("環境設定(&E)...", "Ctrl+K", None),
    ("終了(&Q)", "Ctrl+Q", None),
]
EDIT_MENU = [
    ("取り消し(&Z)", "Ctrl+Z", None),
    ("やり直し(&Y)", "Ctrl+Y", None),
    ("切り取り(&X)", "Ctrl+X", None),
    ("コピー(&C)", "Ctrl+C", None),
    ("コピー / 統合状態(&B)", "Ctrl+Alt+C", None),
    ("貼り付け(&V)...", "Ctrl+V", None),
    ("塗りつぶし(&F)", "Ins", None),
    ("パターン塗りつぶし(&P)...", "Shift+Ins", None),
    ("クリア(&D)", "Del", None),
    ("選択範囲で切り抜き(&K)", "", None),
    ("画像解像度の変更(&R)...", "", None),
    ("画像サイズの変更(&S)...", "", None),
    ("画像の回転(&K)", "", None),
    ("レイヤーの統合(&L)...", "", None),
    ("下絵レイヤーを全て削除(&J)", "", None),
]
EDIT_ROTATE_MENU = [
    ("右に90度回転(&R)", "", None),
    ("左に90度回転(&L)", "", None),
    ("180度回転(&1)", "", None),
    ("左右反転(&M)", "", None),
    ("上下反転(&U)", "", None),
]
FILTER_MENU = [
    ("色調補正(&C)", "", None),
    ("ぼかし(&B)", "", None),
    ("ピクセル処理(&P)", "", None),
    ("描画(&D)", "", None),
]
# The text after a tab is the key of the matching shortcut action (the
# built-in ones here), which the menu shows in its shortcut column.
VIEW_MENU = [
    ("ズームイン(&I)\tPageUp / Ctrl+ +", "", None),
    ("ズームアウト(&O)\tPageDown / Ctrl+ -", "", None),
    ("ウィンドウに合わせる(&W)", "Ctrl+0", None),
    ("表示倍率設定(&Z)", "", None),
    ("オープン時に表示倍率調整(&F)", "", None),
    ("左右反転(&M)\tDown", "", None),
    ("回転の解除(&E)\t無変換", "", None),
    ("回転・反転の解除(&N)\tUp", "", None),
    ("優先 : ベクター表示(&V)", "F3", None),
    ("優先 : ビットマップ表示(&B)", "F4", None),
    ("ルーラー表示(&R)", "", None),
    ("グリッド表示(&G)", "Ctrl+G", None),
    ("拡大時のピクセル単位グリッドの表示", "Ctrl+Alt+G", None),
    ("グリッド設定(&S)...", "", None),
    ("回転表示時のアンチエイリアシング(&A)", "", None),
    ("ブラシサイズの表示(&W)", "", None),
    ("透明部分をチェッカー表示(&T)", "", None),
    ("アクティブレイヤーの強調(&L)", "", None),
    ("レイヤープレビュー(&P)", "", None),
]
VIEW_ZOOM_MENU = [
    ("100%", "Ctrl+Alt+0", None),
    ("12.5%", "", None),
    ("25%", "", None),
    ("33%", "", None),
    ("50%", "", None),
    ("66%", "", None),
    ("100%", "", None),
    ("150%", "", None),
    ("200%", "", None),
    ("300%", "", None),
]
# With no document: only the store item, off; no presets to list.
SNAP_MENU = [
    ("ブラシスナップの保存(&S)", "", None),
]
HELP_MENU = [
    ("ヘルプ(&H)...", "", None),
    ("オンラインヘルプ(&O)...", "", None),
    ("設定フォルダを開く(&F)...", "", None),
    ("バージョン情報(&V)...", "", None),
]


def compare(title, menu, expected):
    """The menu's items against the table; separators checked apart."""
    items = menu.items()
    shown = [(i["text"], i["shortcut"]) for i in items if not i["separator"]]
    wanted = [(c, k) for c, k, planned in expected if planned is None]
    if shown != wanted:
        lines = [f"{title}: the items differ from the expected ones (caption, shortcut):"]
        for n in range(max(len(shown), len(wanted))):
            got = shown[n] if n < len(shown) else "(none)"
            want = wanted[n] if n < len(wanted) else "(none)"
            lines.append(f"      {'  ' if got == want else '! '}{n + 1}: shown {got}, expected {want}")
        raise Failure("\n".join(lines))
    kinds = ["-" if i["separator"] else "x" for i in items]
    require(kinds[0] != "-" and kinds[-1] != "-" and "--" not in "".join(kinds),
            f"{title}: a separator at an end or two in a row: {''.join(kinds)}")
    for i in items:
        require(not i["separator"] or i["text"] == "",
                f"{title}: a separator carries the text {i['text']!r}")


def check_separator_pixels(s, title, menu):
    """Nothing dark (no text) in a separator's row on the screen."""
    separators = [i for i in menu.items() if i["separator"]]
    if not separators:
        return
    screen = s.screen(f"{title} open")
    for i in separators:
        x, y, w, h = i.rect
        dark = [(px, py) for py in range(y, y + h) for px in range(x + 2, x + w - 2)
                if is_dark(screen.getpixel((px, py)))]
        require(not dark, f"{title}: the separator at y={y} shows dark pixels (text) at {dark[:3]}")


def look_at(s, app, caption, expected, all_disabled=False):
    with s.step(f"open {caption}"):
        menu = s.open_menu(app, caption)
        compare(caption, menu, expected)
        check_separator_pixels(s, caption, menu)
        if all_disabled:
            on = [i["text"] for i in menu.items() if i["enabled"] and not i["separator"]]
            require(not on, f"{caption}: with no document these items are enabled: {on}")
    with s.step(f"close {caption} with Escape"):
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menu to close")


# Items looked at one by one: (menu, caption with its key text, enabled with no document and no pen).
SINGLE_ITEMS = [
    ("ファイル(&F)", "タブレットの設定(&W)", False),
    ("選択範囲(&S)", "レイヤーの選択範囲化(&L)\tCtrl+レイヤー", False),
    ("選択範囲(&S)", "レイヤーを選択範囲に追加(&M)\tCtrl+Shift+レイヤー", False),
    ("ウィンドウ(&W)", "ウィンドウを一時的に隠す(&T)\tTab", True),
]


def look_at_items(s, app):
    for caption, text, enabled in SINGLE_ITEMS:
        with s.step(f"{caption}: {text!r}"):
            menu = s.open_menu(app, caption)
            item = next((i for i in menu.items() if i["text"] == text), None)
            require(item is not None, f"{caption} has no {text!r}: {[i['text'] for i in menu.items()]}")
            require(item["enabled"] == enabled, f"{text!r} is {'on' if item['enabled'] else 'off'}")
            s.key(app, "Escape")
            s.wait_dump(app, lambda d: not d.menus(), "the menu to close")


def run(s):
    with s.step("start without a document"):
        app = s.start()
        main = s.wait_main_window(app)
        bar = [i["text"] for i in main.find(cls="QMenuBar").items()]
        require(bar == MENU_BAR, f"the menu bar shows {bar}, expected {MENU_BAR}")
    look_at_items(s, app)
    look_at(s, app, "ファイル(&F)", FILE_MENU)
    look_at(s, app, "編集(&E)", EDIT_MENU, all_disabled=True)
    look_at(s, app, "フィルタ(&T)", FILTER_MENU)
    look_at(s, app, "表示(&V)", VIEW_MENU)
    look_at(s, app, "スナップ(&N)", SNAP_MENU, all_disabled=True)
    look_at(s, app, "ヘルプ(&H)", HELP_MENU)

    picture = os.path.join(s.docs, "page.png")
    Image.new("RGB", (120, 90), "white").save(picture)
    with s.step("open a picture through File > 開く"):
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        s.file_dialog_enter(app, "page.png")
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
    with s.step("open Edit > 画像の回転(&K)"):
        menu = s.choose(app, "編集(&E)", "画像の回転(&K)")
        s.screenshot("rotation submenu")
        compare("画像の回転(&K)", menu, EDIT_ROTATE_MENU)
    with s.step("close the menus with Escape"):
        s.key(app, "Escape")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menus to close")
    with s.step("open View > 表示倍率設定(&Z)"):
        menu = s.choose(app, "表示(&V)", "表示倍率設定(&Z)")
        compare("表示倍率設定(&Z)", menu, VIEW_ZOOM_MENU)
    with s.step("close the menus with Escape"):
        s.key(app, "Escape")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.menus(), "the menus to close")
    with s.step("quit"):
        s.quit(app)
