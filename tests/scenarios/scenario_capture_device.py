"""File > キャプチャ(&K) > デバイスからの入力(&V)... on a machine without a video
device: the program says so in a warning, OK closes it, and no document
window opens."""
import glob

from kwscenario import message_text, require

NO_DEVICE = "キャプチャデバイスが見つかりません"


def run(s):
    require(not glob.glob("/dev/video*"), "this scenario needs a machine without video devices")
    with s.step("start with no document"):
        app = s.start()
        s.wait_main_window(app)

    with s.step("File > キャプチャ > デバイスからの入力 says there is no device"):
        s.choose(app, "ファイル(&F)", "キャプチャ(&K)", "デバイスからの入力(&V)...")
        box = s.wait_message_box(app)
        text = message_text(box)
        require(text == NO_DEVICE, f"the message reads {text!r}, expected {NO_DEVICE!r}")
        s.answer_message_box(app, box, "OK")
        require(not app.dump().documents(), "a document window opened without a device")

    with s.step("quit"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        app.wait_exit()
