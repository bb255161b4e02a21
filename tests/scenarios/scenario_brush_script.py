"""A brush script named on the command line: the program asks before
installing it, test-runs it and opens the brush designer with a new scripted
brush named after the file. Cancel copies nothing; OK copies the script into
bs/ and quitting writes the new brush into brush.xml."""
import os
import xml.etree.ElementTree as ET

from kwscenario import message_text, require

DESIGNER = "ブラシのデザイン"
SCRIPT = "function main(x, y, p) end\nfunction param1() return 'size', 0, 100, 40 end\n"


def designer(dump):
    return next((w for w in dump.windows if w.get("title") == DESIGNER), None)


def open_script(s, label):
    app = s.start("soft.bs", label=label)
    s.wait_main_window(app)
    box = s.wait_message_box(app)
    require("soft.bs" in message_text(box), f"the question reads {message_text(box)!r}")
    s.answer_message_box(app, box, "OK")
    return app, s.wait_dump(app, designer, "the brush designer")


def run(s):
    with open(os.path.join(s.docs, "soft.bs"), "w", encoding="utf-8") as out:
        out.write(SCRIPT)
    installed = os.path.join(s.config_folder, "bs", "soft.bs")

    with s.step("open soft.bs and cancel the designer: nothing is installed"):
        app, window = open_script(s, "first start")
        s.press_button(app, window, "キャンセル")
        s.wait_dump(app, lambda d: designer(d) is None, "the designer to close")
        require(not os.path.exists(installed), "the script was copied although the designer was cancelled")
        s.quit(app)

    with s.step("open it again and press OK: the script is installed and the brush added"):
        app, window = open_script(s, "second start")
        s.screenshot("designer")
        s.press_button(app, window, "OK")
        s.wait_dump(app, lambda d: designer(d) is None, "the designer to close")
        s.wait_file(installed, "the installed script")
        with open(installed, encoding="utf-8") as copied:
            require(copied.read() == SCRIPT, "the installed script differs from the picked one")
        s.quit(app)
        brushes = ET.parse(os.path.join(s.config_folder, "brush.xml")).getroot().findall("Brush")
        scripted = [b for b in brushes if b.get("type") == "program"]
        require(len(scripted) == 1, f"brush.xml holds {len(scripted)} scripted brushes")
        require(scripted[0].get("name") == "soft" and scripted[0].get("file") == "soft.bs",
                f"the scripted brush is {scripted[0].attrib}")
