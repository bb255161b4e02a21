"""Reads a PSD file with psd-tools, independently of the program, and tells
what it found: the header, each layer's name bytes, box, opacity,
visibility and clipping (bottom layer first), and writes the composite and
each layer's pixels as RGBA bytes into a folder.

    psd_read.py <file.psd> <folder>
"""
import os
import sys

from psd_tools import PSDImage


def rgba(image):
    return image.convert("RGBA").tobytes()


def main():
    path, folder = sys.argv[1], sys.argv[2]
    psd = PSDImage.open(path)
    print(f"header {psd.width} {psd.height} {psd.channels} {psd.depth} {int(psd.color_mode)}")
    print(f"layers {len(psd)}")
    for i, layer in enumerate(psd):
        left, top, right, bottom = layer.bbox
        # psd-tools holds a name without a Unicode copy as Mac Roman text: its bytes come back unchanged.
        name = layer.name.encode("macroman").hex()
        print(f"layer {i} name={name or '-'} bbox={left},{top},{right},{bottom} opacity={layer.opacity}"
              f" visible={int(layer.visible)} clipping={int(layer.clipping_layer)}")
        pixels = layer.topil()
        with open(os.path.join(folder, f"layer{i}.rgba"), "wb") as f:
            f.write(rgba(pixels) if pixels is not None else b"")
    with open(os.path.join(folder, "composite.rgba"), "wb") as f:
        f.write(rgba(psd.composite()))


if __name__ == "__main__":
    main()
