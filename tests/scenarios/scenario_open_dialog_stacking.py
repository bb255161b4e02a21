"""Under a window manager, with no document open: File > 開く closed with
Escape gives the keyboard back to the main window, and the tool windows stay
above it (the window manager raises the main window when it gets the focus
back; the tool windows must come back over it)."""
from kwscenario import require
from scenario_dialog_stacking import stacking, tool_windows

WINDOW_MANAGER = True


def run(s):
    with s.step("start without a document"):
        app = s.start()
        s.wait_main_window(app)
    with s.step("File > 開く, then Escape"):
        s.choose(app, "ファイル(&F)", "開く(&O)...")
        s.wait_dump(app, lambda d: d.file_dialogs(), "the open dialog")
        s.key(app, "Escape")
        s.wait_dump(app, lambda d: not d.file_dialogs(), "the open dialog to close")
        s.wait_dump(app, lambda d: (d.main_window() or {}).get("active"), "the main window to be active")

    def tools_under_main():
        dump = app.dump()
        main = dump.main_window()
        order = stacking(s)
        return [t.get("title") for t in tool_windows(dump, main) if t.get("window") in order
                and order.index(t.get("window")) < order.index(main.get("window"))]

    with s.step("the tool windows are above the main window"):
        tools = tool_windows(app.dump(), app.dump().main_window())
        require(len(tools) >= 8, f"only the tool windows {[t.get('title') for t in tools]} are shown")
        s.wait(lambda: not tools_under_main(), "the tool windows to stay above the main window", timeout=10,
               describe=lambda: f"the main window covers {tools_under_main()}")
        s.screenshot("after the open dialog")
    with s.step("quit"):
        s.quit(app)
