// What a document window holds, for the scenario dump: the current layer
// with its kind, the layer count, the tool group, the brush snap's guide, and the
// current vector layer's objects with their kinds, boxes, names and
// opacities, so that the scenarios can check what an edit left without
// reading it back from pixels.
#pragma once

class QJsonObject;
class QWidget;

namespace tesk {

// The property of a document window's widget that points at its TMDIChild.
inline constexpr const char* kDocumentWindowProperty = "kwDocument";

// Adds a "document" entry to node when widget is a document window.
void DescribeDocumentWindow(const QWidget& widget, QJsonObject& node);

}  // namespace tesk
