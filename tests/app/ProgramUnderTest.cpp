// The program as it starts for real, with the document seam replaced by a
// report on standard output, so that a test can run two instances of it.
#include "app/Program.h"
#include "app/TMainForm.h"
#include "vector/CMangaVector.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
  tesk::InstallVectorObjects();
  tesk::TShellSeams seams = tesk::DefaultShellSeams();
  seams.loadConfig = [](tesk::TMainForm&) {
    std::puts("ready");
    std::fflush(stdout);
  };
  seams.openDocument = [](tesk::TMainForm& form, const std::string& path, bool addToRecent, bool) {
    std::printf("open %s%s\n", path.c_str(), addToRecent ? " recent" : "");
    std::fflush(stdout);
    QTimer::singleShot(0, [&form] { form.Close(); });
    return true;
  };
  return tesk::RunProgram(argc, argv, seams);
}
