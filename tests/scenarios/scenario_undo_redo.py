"""Three strokes drawn with the mouse on a blank picture, each shown on the
canvas from press to release; then undone and redone through the Edit menu
and through Ctrl+Z / Ctrl+Y, the canvas showing each earlier state again
pixel for pixel. Closing asks whether to save the changed picture."""
from kwscenario import message_text, require
from strokes import blank_picture, check_clear_around, differences, open_picture

SAVE_QUESTION = "閉じる前に保存しますか？"


def run(s):
    picture = blank_picture(s.docs)
    with s.step("start with a blank picture"):
        app, canvas = open_picture(s, picture)

        shown = {0: canvas.wait_shows(set(), "blank")}
    for number in (1, 2, 3):
        with s.step(f"draw stroke {number}"):
            canvas.draw(number)
            strokes = set(range(1, number + 1))
            shown[number] = canvas.wait_shows(strokes, f"stroke {number}")
            image = shown[number]
            problem = check_clear_around(lambda x, y: image.getpixel((x, y)), strokes, cols=canvas.cols, rows=canvas.rows)
            require(problem is None, f"after stroke {number}: {problem}")

    def back_to(state, how):
        with s.step(how):
            if how.startswith("Edit >"):
                s.choose(app, "編集(&E)", how.split("> ")[1])
            else:
                s.key(app, how.split()[-1].lower())
            now = canvas.wait_shows(set(range(1, state + 1)), how)
            problem = differences(now, shown[state])
            require(problem is None, f"the canvas differs from how it was with {state} strokes: {problem}")

    back_to(2, "Edit > 取り消し(&Z)")
    back_to(1, "undo with Ctrl+Z")
    back_to(2, "Edit > やり直し(&Y)")
    back_to(3, "redo with Ctrl+Y")

    with s.step("quit: the changed picture asks to be saved"):
        s.choose(app, "ファイル(&F)", "終了(&Q)")
        box = s.wait_message_box(app)
        require(message_text(box).startswith(SAVE_QUESTION),
                f"the question reads {message_text(box)!r}, expected it to start with {SAVE_QUESTION!r}")
        s.press_button(app, box, "いいえ(&N)")
        app.wait_exit()
