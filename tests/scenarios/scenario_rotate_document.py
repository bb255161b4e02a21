"""A stroke drawn on a blank picture, then the whole picture flipped left to
bottom through Edit > 画像の回転 > 上下反転: the canvas shows the stroke
upside down and nothing where it was. Edit > 取り消し puts the canvas back pixel for pixel."""
from kwscenario import require
from strokes import SIZE, STROKES, Canvas, blank_picture, differences


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture and draw a stroke"):
        app = s.start(picture)
        s.wait_main_window(app)
        s.wait_dump(app, lambda d: d.active_document(), "the picture's document window")
        canvas = Canvas(s, app)
        canvas.wait_shows(set(), "blank")
        canvas.draw(1)
        drawn = canvas.wait_shows({1}, "stroke 1")

    with s.step("Edit > 画像の回転 > 上下反転 turns the stroke upside down"):
        s.choose(app, "編集(&E)", "画像の回転(&K)", "上下反転(&U)")
        flipped = [(x, SIZE[1] - 1 - y) for x, y in STROKES[0]]
        canvas.wait_shows({1}, "flipped stroke", strokes=[flipped, STROKES[0]])

    with s.step("Edit > 取り消し puts the stroke back"):
        s.choose(app, "編集(&E)", "取り消し(&Z)")
        now = canvas.wait_shows({1}, "stroke 1 again")
        problem = differences(now, drawn)
        require(problem is None, f"the canvas differs from how it was before the flip: {problem}")

    with s.step("quit without saving"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        s.press_button(app, s.wait_message_box(app), "いいえ(&N)")
        app.wait_exit()
