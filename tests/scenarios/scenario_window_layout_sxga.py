"""The first-start layout, the restart and the reset of scenario
window_layout on the 1280 x 1024 screen the other scenarios use."""
from scenario_window_layout import run  # noqa: F401

WINDOW_MANAGER = True
SCREEN = (1280, 1024)
