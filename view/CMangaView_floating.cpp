// The move and transform tools' floating pixels: capture, offset, commit, restore.
#include "view/CMangaView.h"

namespace tesk {

void CMangaView::CaptureFloatingImage(bool, bool) {}
void CMangaView::BeginMove(bool) {}
void CMangaView::BeginTransform() {}
void CMangaView::AddMoveOffset(double, double) {}
double CMangaView::GetMoveDX() const { return moveDX; }
double CMangaView::GetMoveDY() const { return moveDY; }
NRECT CMangaView::GetMoveDirtyRect() { return NRECT(); }
void CMangaView::CommitMove() {}
void CMangaView::RestoreFloatingImage() {}
void CMangaView::FreeFloatingImages() {}
void CMangaView::EndTransform() {}
bool CMangaView::IsTransformed() const { return false; }
void CMangaView::SetTransformAngle(double angle) { transformAngle = angle; }

}  // namespace tesk
