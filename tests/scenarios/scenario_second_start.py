"""A second start of the program hands its file to the first one and exits:
the first opens the picture; a file that cannot be opened is reported by the
first while the second has already gone; a start without a file only ends."""
import os
import subprocess

from kwscenario import PRODUCT, Failure, message_text, require
from PIL import Image

READ_FAILED = "ファイルの読み込みに失敗しました"
# The second start must not wait for the user to answer the first one's
# message: it is bound here below the 30 s that it would wait for an answer.
HAND_OVER_BOUND = 20


def run(s):
    picture = os.path.join(s.docs, "handed.png")
    Image.new("RGB", (80, 60), (230, 230, 250)).save(picture)
    damaged = os.path.join(s.docs, "damaged.png")
    with open(damaged, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"\0" * 40)

    with s.step("first start without a file"):
        first = s.start(label="first")
        s.wait_main_window(first)
        require(os.listdir(s.runtime), "the single-instance channel is not in the scenario's runtime folder")
    with s.step("a second start with a picture exits"):
        second = s.start(picture, label="second")
        second.wait_exit()
    with s.step("the first opens the handed-over picture"):
        caption = f"handed.png - {picture} ( 100% )"
        s.wait_document(first, caption)
        s.screenshot("handed over")
    with s.step("a third start with a damaged file exits while the first reports it"):
        third = s.start(damaged, label="third")
        box = s.wait_message_box(first)
        expected = f"{READ_FAILED}\n\n{damaged}"
        require(message_text(box) == expected, f"the message reads {message_text(box)!r}, expected {expected!r}")
        try:
            third.proc.wait(HAND_OVER_BOUND)
        except subprocess.TimeoutExpired:
            raise Failure(f"the third start still waits {HAND_OVER_BOUND} s after handing over, "
                                 "while the first shows its message") from None
        third.check_exit()
        require(first.dump().message_boxes(), "the message closed by itself")
        s.answer_message_box(first, box, "OK")
    with s.step("a fourth start without a file exits"):
        fourth = s.start(label="fourth")
        fourth.wait_exit()
        require(len(first.dump().documents()) == 1, "the document windows changed")
        require(any(t == PRODUCT for _, t in s.x_windows()), "the first's main window is gone")
    with s.step("quit the first"):
        s.quit(first)
