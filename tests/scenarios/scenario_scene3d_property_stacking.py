"""Under a window manager on a full-HD screen, the 3D editor's object
property dialog, opened by a double click on a box's row in the editor's
list, belongs to the editor and stacks above it and every tool window,
opens centred, keeps its size and shows every text whole; Escape closes it
and the editor has the keyboard again."""
from kwscenario import require
from scenario_dialog_stacking import check_dialog
from scenario_scene3d_canvas import PROPERTIES, editor_window, open_properties
from scenario_scene3d_overlay_import import ok_and_quit
from scenario_scene3d_pages import start_in_editor

WINDOW_MANAGER = True
SCREEN = (1920, 1080)


def run(s):
    with s.step("a box added in the 3D editor of a new object"):
        app = start_in_editor(s)
        s.key(app, "ctrl+b")
    with s.step("a double click on its row: the dialog above the editor and the tool windows"):
        open_properties(s, app, row=0)  # the box above the stage
        require(s.wait_dump(app, lambda d: d.modal_window(PROPERTIES), "the dialog").find(cls="QLineEdit", text="Box1"),
                "the dialog is not the box's")
        check_dialog(s, app, PROPERTIES, owner=s.wait_dump(app, editor_window, "the 3D editor"))
    with s.step("Escape closes it and the editor has the keyboard again"):
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: d.modal_window(PROPERTIES) is None, "the dialog to close")
        s.wait_dump(app, lambda d: (editor_window(d) or {}).get("active"), "the editor to be active")
    ok_and_quit(s, app)
