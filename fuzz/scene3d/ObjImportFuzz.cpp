// Any bytes as the text of an OBJ model file (scene3d/MeshImport.h).
#include "fuzz/scene3d/MeshFuzzCheck.h"
#include "scene3d/MeshImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tesk::fuzz::CheckMeshReader(tesk::ReadObjText, data, size);
  return 0;
}
