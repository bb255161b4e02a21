// The program as it starts for real, with the document seam replaced by a
// report on standard output, so that a test can run two instances of it.
#include "program/Program.h"
#include "app/TMainForm.h"
#include "vector/CMangaVector.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
  tesk::InstallVectorObjects();
  tesk::TShellSeams seams = tesk::DefaultShellSeams();
  seams.loadConfig = [](tesk::TMainForm&) {
    // With the toolkit's caption of a standard button, in the language it speaks.
    const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    std::printf("ready %s\n", buttons.button(QDialogButtonBox::Cancel)->text().toStdString().c_str());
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
