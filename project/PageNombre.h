// Page numbers of a project page: rendered from the project's page-number
// style and the page's own settings, and laid over the page document as the
// engine's overlays (never layers), so that the canvas, the exports and
// printing all show them. User-interface thread only.
#pragma once

#include <functional>
#include <string>

namespace tesk {

class CFontList;
class CImage32;
class CMangaEngine;
class CMangaViewProject;
class CTextBalloon;
struct CMangaPage;

// How a number becomes pixels: the fonts to look the style's face up in,
// and the balloon renderer (the text renderer's by default; tests give
// fakes of a fixed size).
struct TNombreRender {
  const CFontList* fonts = nullptr;
  std::function<void(const CTextBalloon& balloon, CImage32& out, int dpi)> render;
};
TNombreRender DefaultNombreRender(const CFontList& fonts);

// The number begin + index drawn with page's settings into image, and in
// (x, y) the image's top-left in document pixels from the centre of the
// page's trim frame. False, with (0, 0) and image untouched, when the page
// has no guide frame or its number is off.
bool RenderPageWithNombre(const CMangaViewProject& project, const CMangaPage& page, const CMangaEngine& engine,
                          CImage32& image, int& x, int& y, int index, const TNombreRender& render);
// The engine's overlays become page's number, or both numbers of a spread
// document (none for a spread page alone on its sheet).
void ShowPageNombreOverlay(const CMangaViewProject& project, const CMangaPage& page, CMangaEngine& engine,
                           int index, const TNombreRender& render);
void ClearPageNombreOverlay(CMangaEngine& engine);
// For a document whose file at path is a page of project (the same file,
// however the path spells it): its numbers shown, or cleared when the
// project's numbers are off; true then, and the document's window is to be
// redrawn. Any other document is left alone (false).
bool RefreshPageNombre(const CMangaViewProject& project, CMangaEngine& engine, const std::string& path,
                       const TNombreRender& render);

}  // namespace tesk
