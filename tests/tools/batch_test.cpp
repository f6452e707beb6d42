/*
 * Runs the batch command of the tool as a child process over a generated folder of documents and
 * judges it by its exit code, its standard error, its JSON report and the files it leaves. A
 * fixture writes the documents and their manifest before each test, and its helpers start the
 * tool, read the report back and list the output files with their times. The tests cover failures
 * among good documents, a kill and a later resumption, an orderly termination, splitting the work
 * into shards, manifests from standard input, progress on a terminal and refused command lines.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include "test_support.h"
#include "tool_process.h"

namespace keldoc::test {
namespace {

// 40 documents in two folders, the way an archive holds them: 36 good ones of one to three
// pages, one that is not XML, one with a bad value, one that is not a keldoc document, and one
// the manifest lists but that does not exist.
class Batch : public ::testing::Test {
 protected:
  // Several tests count on this layout. Document i has i % 3 + 1 pages and lies in b when i is
  // odd, otherwise in a, so doc-05 is b/doc-05.keldoc with three pages and doc-00 is
  // a/doc-00.keldoc with one. Changing the formula means changing the names and page counts
  // expected below.
  void SetUp() override {
    QDir().mkpath(dir.path("docs/a"));
    QDir().mkpath(dir.path("docs/b"));
    const QString picture = pictureBase64(60, 40);
    for (int i = 0; i < 36; ++i) {
      QString pages;
      for (int page = 0; page <= i % 3; ++page)
        pages += QStringLiteral(R"(<page><rect x="%1" y="20" width="60" height="30" fill="black"/>
          <text x="20" y="70" width="150" height="10">Document %2, page %3</text>
          <drawjpeg name="p" x="20" y="90" width="%4"/></page>)")
                     .arg(10 + i)
                     .arg(i)
                     .arg(page + 1)
                     .arg(20 + i);
      // The number is padded with zeros to two digits, as in doc-05.
      const QString name =
          QStringLiteral("%1/doc-%2.keldoc").arg(i % 2 ? "b" : "a").arg(i, 2, 10, QChar('0'));
      dir.write("docs/" + name,
                QStringLiteral("<keldoc title=\"Doc %1\"><jpeg name=\"p\">%2</jpeg>%3</keldoc>")
                    .arg(i)
                    .arg(picture, pages));
      manifest << name;
    }
    dir.write("docs/a/broken.keldoc", QStringLiteral("<keldoc><page><rect x=\"1\""));
    dir.write("docs/b/bad-value.keldoc",
              QStringLiteral("<keldoc>\n<page>\n<line x=\"abc\"/></page></keldoc>"));
    dir.write("docs/b/web-page.keldoc", QStringLiteral("<html/>"));
    // The broken ones among the good, so that the batch goes on after each.
    manifest.insert(5, QStringLiteral("a/broken.keldoc"));
    // The insertions go in rising order, so none shifts an earlier one and these indexes are the
    // final positions: 5, 17, 23 and 30 of 40. The last entry remains doc-35.
    manifest.insert(17, QStringLiteral("b/bad-value.keldoc"));
    manifest.insert(23, QStringLiteral("b/web-page.keldoc"));
    manifest.insert(30, QStringLiteral("a/missing.keldoc"));
    dir.write("manifest.txt", manifest.join('\n') + '\n');
  }

  // The arguments shared by the runs over the full manifest, with the output folder out/. A first
  // run and its repetition must both come through here with the same options, or the second would
  // look for other files than the first wrote.
  QStringList batchArgs(const QStringList& more) const {
    return QStringList{"batch", dir.path("manifest.txt"), "-o", dir.path("out")} + more;
  }

  // The batch run from the documents' folder, as the manifest's relative paths expect.
  void inDocs(QProcess& process) const { process.setWorkingDirectory(dir.path("docs")); }
  ToolRun runBatch(const QStringList& more, const QProcessEnvironment& environment =
                                                QProcessEnvironment::systemEnvironment()) const {
    return tool(batchArgs(more), [&](QProcess& process) {
      inDocs(process);
      process.setProcessEnvironment(environment);
    });
  }

  // Reads a report of one JSON object per line, in the order of the lines. A report that cannot be
  // opened or a line that does not parse fails the test but still returns, because the ASSERT
  // macros cannot be used in a function that returns a value.
  QList<QJsonObject> report(const QString& name = QStringLiteral("report.jsonl")) const {
    QFile file(dir.path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QList<QJsonObject> records;
    for (const QByteArray& line : file.readAll().split('\n')) {
      // The newline that ends the last record leaves an empty piece after the split.
      if (line.isEmpty()) continue;
      QJsonParseError error;
      records << QJsonDocument::fromJson(line, &error).object();
      EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    }
    return records;
  }

  // Every file under out/, with its modification time in nanoseconds.
  QHash<QString, qint64> outputs() const {
    QHash<QString, qint64> files;
    // Hidden files are included because the unfinished files have names that start with a dot,
    // which a plain listing would leave out.
    QDirIterator it(dir.path("out"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      struct stat st {};
      EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
      // Whole seconds alone would miss a file rewritten within the second in which it was first
      // written.
      files.insert(path, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    }
    return files;
  }

  static QStringList partFiles(const QHash<QString, qint64>& files) {
    QStringList parts;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
      if (it.key().endsWith(".part")) parts << it.key();
    return parts;
  }

  // Starts the batch, waits until `records` documents are reported, and sends `signal`.
  int interruptAfter(const QStringList& more, int records, int signal) {
    QProcess process;
    inDocs(process);
    process.start(QStringLiteral(KELDOC_TOOL), batchArgs(more));
    EXPECT_TRUE(process.waitForStarted());
    // At most 3000 rounds of 10 ms, about 30 seconds of sleeping. The signal is sent even when the
    // wait runs out.
    for (int i = 0; i < 3000 && process.state() == QProcess::Running; ++i) {
      // The report is looked for first, since report() fails the test when the file is not there
      // yet.
      if (QFileInfo::exists(dir.path("report.jsonl")) && report().size() >= records) break;
      QThread::msleep(10);
    }
    EXPECT_EQ(process.state(), QProcess::Running) << "the batch ended before it could be stopped";
    ::kill(pid_t(process.processId()), signal);
    EXPECT_TRUE(process.waitForFinished(60000));
    // Tells the two ways of ending apart: a process that the signal killed gives the negative
    // signal number, -9 for SIGKILL, while one that caught the signal and exited gives its own
    // exit code.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -signal;
  }

  DocumentDir dir;
  QStringList manifest;
};

// The PDF writer stamps each file with the time it was made and a fresh identifier.
QByteArray withoutStamps(QByteArray pdf) {
  // Takes out the creation date, the XMP dates, the uuids and the file identifier, so that two
  // PDFs made at different times can be compared byte for byte.
  static const QRegularExpression stamps(QStringLiteral(
      R"(/CreationDate \(D:[^)]*\)|<xmp:\w+Date>[^<]*<|uuid:[0-9a-f-]+|/ID \[[^]]*\])"));
  // Latin-1 maps each byte to one character and back, so the binary streams of the PDF come
  // through the replacement unchanged.
  return QString::fromLatin1(pdf).replace(stamps, QString()).toLatin1();
}

QByteArray contents(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// Asks for all five kinds of output in one run, checks the four failures and the 36 successes in
// the report, and then makes the outputs of one document again with the single commands to compare
// them.
TEST_F(Batch, ReportsEveryFailureGoesOnAndWritesWhatTheSingleCommandsWrite) {
  const ToolRun run = runBatch({"--pdf", "--png", "--dpi", "30", "--text", "--info", "--thumbnail",
                                "48", "--report", dir.path("report.jsonl"), "-j", "2"});
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("4 of 40 documents failed")) << run.err.toStdString();

  const QList<QJsonObject> records = report();
  ASSERT_EQ(records.size(), 40);
  QHash<QString, QJsonObject> byInput;
  for (const QJsonObject& record : records) byInput.insert(record["input"].toString(), record);
  // The inputs are reported just as the manifest spells them. Equal sets together with the count
  // of 40 also rule out a document reported twice.
  EXPECT_EQ(QSet<QString>(manifest.cbegin(), manifest.cend()),
            QSet<QString>(byInput.keyBegin(), byInput.keyEnd()));
  struct Failure {
    const char* input;
    const char* message;
    const char* kind;  // null: any kind
  };
  const Failure failures[] = {{"a/broken.keldoc", "broken.keldoc", nullptr},
                              {"b/bad-value.keldoc", "\"abc\" is not a number", nullptr},
                              {"b/web-page.keldoc", "not a KelDoc document", "not-document"},
                              {"a/missing.keldoc", "missing.keldoc", "input-output"}};
  for (const Failure& failure : failures) {
    // Taking the record out leaves only the 36 good documents for the loop after this one.
    const QJsonObject record = byInput.take(failure.input);
    EXPECT_EQ(record["status"].toString(), "failed") << failure.input;
    EXPECT_FALSE(record["kind"].toString().isEmpty()) << failure.input;
    if (failure.kind != nullptr) {
      EXPECT_EQ(record["kind"].toString(), failure.kind);
    }
    EXPECT_TRUE(record["message"].toString().contains(failure.message))
        << record["message"].toString().toStdString();
    EXPECT_TRUE(record["outputs"].toArray().isEmpty()) << failure.input;
  }
  for (const QJsonObject& record : byInput) {
    EXPECT_EQ(record["status"].toString(), "done") << record["input"].toString().toStdString();
    // A document of three pages has seven outputs: four for the document and three pictures.
    const int pages = record["pages"].toInt();
    EXPECT_TRUE(pages >= 1 && pages <= 3);
    // PDF, text, description, thumbnail and a picture a page.
    EXPECT_EQ(record["outputs"].toArray().size(), 4 + pages);
    for (const QJsonValue& output : record["outputs"].toArray())
      EXPECT_TRUE(QFile::exists(output.toString())) << output.toString().toStdString();
    EXPECT_GE(record["seconds"].toDouble(), 0);
  }

  // A three-page document in a folder: each output is the single command's file.
  const QString input = dir.path("docs/b/doc-05.keldoc");
  const QString stem = dir.path("out/b/doc-05");
  const QString single = dir.path("single");
  QDir().mkpath(single);
  ASSERT_EQ(tool({"pdf", input, "-o", single + "/doc.pdf"}).exitCode, 0);
  ASSERT_EQ(tool({"render", input, "--dpi", "30", "-o", single + "/"}).exitCode, 0);
  ASSERT_EQ(tool({"text", input, "-o", single + "/doc.txt"}).exitCode, 0);
  ASSERT_EQ(tool({"info", input, "-o", single + "/doc.json"}).exitCode, 0);
  ASSERT_EQ(tool({"thumbnail", input, single + "/thumb.png", "48"}).exitCode, 0);
  // Only the PDFs need their stamps removed. The pictures, text, description and thumbnail must be
  // equal as they are.
  EXPECT_EQ(withoutStamps(contents(stem + ".pdf")), withoutStamps(contents(single + "/doc.pdf")));
  for (int page = 1; page <= 3; ++page)
    EXPECT_EQ(contents(QStringLiteral("%1-page-%2.png").arg(stem).arg(page)),
              contents(QStringLiteral("%1/page-%2.png").arg(single).arg(page)))
        << page;
  EXPECT_EQ(contents(stem + ".txt"), contents(single + "/doc.txt"));
  EXPECT_EQ(contents(stem + ".json"), contents(single + "/doc.json"));
  EXPECT_EQ(contents(stem + ".thumbnail.png"), contents(single + "/thumb.png"));
}

// SIGKILL cannot be caught, so the tool gets no chance to tidy up and the second run must find its
// way from the files alone. Modification times taken before and after show whether a finished
// output was written again.
TEST_F(Batch, KilledBatchFinishesWhenRunAgainAndRewritesNothing) {
  const QStringList args{"--pdf", "--png", "--dpi", "120", "--report", dir.path("report.jsonl"),
                         "-j",    "1"};
  EXPECT_EQ(interruptAfter(args, 8, SIGKILL), -SIGKILL);
  const QHash<QString, qint64> before = outputs();
  // With no output yet, the comparison of times below would pass without having compared anything.
  ASSERT_FALSE(before.isEmpty());
  // What a write cut short by a kill or a power cut leaves beside its output, and what another
  // task writing into the same folder has under way.
  dir.write("out/b/.doc-33.pdf-k3x9q2.part", QByteArray("%PDF-1.4 cut short"));
  // No document of the manifest is called doc-99, so this file belongs to somebody else and must
  // outlive the run, while the one for doc-33 must be gone.
  const QString othersPart = dir.write("out/b/.doc-99.pdf-k3x9q2.part", QByteArray("%PDF-1.4"));

  const ToolRun rerun = runBatch(args);
  EXPECT_EQ(rerun.exitCode, 1) << rerun.err.toStdString();
  const QHash<QString, qint64> after = outputs();
  // Part files of the killed run are left out here, as the second run is expected to remove them.
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (!it.key().endsWith(".part")) {
      EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
  EXPECT_EQ(partFiles(after), QStringList{othersPart});
  int skipped = 0;
  for (const QJsonObject& record : report()) {
    skipped += record["status"].toString() == "skipped";
    for (const QJsonValue& output : record["outputs"].toArray())
      EXPECT_TRUE(after.contains(output.toString())) << output.toString().toStdString();
  }
  // Seven and not eight: the first eight entries of the manifest include a/broken.keldoc at index
  // 5, which has no output to skip.
  EXPECT_GE(skipped, 7);
  // The third page of the last document, which shows that the second run got to the end of the
  // manifest.
  EXPECT_TRUE(QFile::exists(dir.path("out/b/doc-35-page-3.png")));

  // --force writes every output anew.
  ASSERT_EQ(runBatch({"--pdf", "--force", "--report", dir.path("report.jsonl")}).exitCode, 1);
  for (const QJsonObject& record : report())
    EXPECT_NE(record["status"].toString(), "skipped") << record["input"].toString().toStdString();
}

// Unlike a kill, SIGTERM can be caught: the tool is expected to exit by itself with 128 + 15 =
// 143, after recording the documents it did not get to as cancelled.
TEST_F(Batch, TerminatedBatchCompletesItsReportAndLeavesNoPartFile) {
  const int status = interruptAfter(
      {"--pdf", "--png", "--dpi", "120", "--report", dir.path("report.jsonl"), "-j", "2"}, 4,
      SIGTERM);
  EXPECT_EQ(status, 128 + SIGTERM);
  const QList<QJsonObject> records = report();
  ASSERT_EQ(records.size(), 40);
  int cancelled = 0;
  for (qsizetype i = 0; i < records.size(); ++i) {
    // The records stand in the order of the manifest, even with two jobs at work.
    EXPECT_EQ(records[i]["input"].toString(), manifest[i]);
    if (records[i]["status"].toString() == "cancelled") {
      ++cancelled;
      EXPECT_EQ(records[i]["kind"].toString(), "cancelled");
    }
  }
  EXPECT_GT(cancelled, 0);
  EXPECT_EQ(partFiles(outputs()), QStringList());
}

// Four runs share one manifest, each with its own index and report file. Their inputs, put
// together and sorted, must equal the sorted manifest, so both a document left out and one taken
// twice would show.
TEST_F(Batch, ShardsTakeEveryDocumentExactlyOnce) {
  struct Rule {
    const char* rule;
    const char* variable;  // where the task's index comes from; none: --shard I/N
  };
  const Rule rules[] = {{"position", nullptr},
                        {"position", "SLURM_ARRAY_TASK_ID"},
                        {"hash", nullptr},
                        {"hash", "JOB_COMPLETION_INDEX"}};
  for (const Rule& rule : rules) {
    QStringList taken;
    QList<int> sizes;
    for (int shard = 0; shard < 4; ++shard) {
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      // Both variables are cleared before one is set, so that an index inherited from the machine
      // running the tests cannot decide the shard.
      environment.remove("SLURM_ARRAY_TASK_ID");
      environment.remove("JOB_COMPLETION_INDEX");
      if (rule.variable != nullptr) environment.insert(rule.variable, QString::number(shard));
      const QString name = QStringLiteral("shard-%1.jsonl").arg(shard);
      const ToolRun run = runBatch(
          {"--info", "--shard-by", rule.rule, "--shard",
           rule.variable != nullptr ? QStringLiteral("env/4") : QStringLiteral("%1/4").arg(shard),
           "--report", dir.path(name)},
          environment);
      // A shard exits with 1 when one of the four bad documents falls to it and with 0 otherwise.
      EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err.toStdString();
      sizes << int(report(name).size());
      for (const QJsonObject& record : report(name)) taken << record["input"].toString();
    }
    taken.sort();
    QStringList expected = manifest;
    expected.sort();
    EXPECT_EQ(taken, expected) << rule.rule << " " << (rule.variable ? rule.variable : "I/N");
    // By position, 40 entries divide into four tens. Hashing promises no even split, so there only
    // the union is checked.
    if (QByteArray(rule.rule) == "position") {
      EXPECT_EQ(sizes, (QList<int>{10, 10, 10, 10}));
    }
  }
}

TEST_F(Batch, ReadsNulSeparatedManifestsFromStandardInput) {
  QProcess process;
  inDocs(process);
  process.start(QStringLiteral(KELDOC_TOOL),
                {"batch", "-", "-0", "-o", dir.path("flat"), "--name", "%n", "--text"});
  process.write("a/doc-00.keldoc");
  // The separator is written as an array of one byte, because writing it as a C string would end
  // at the NUL and send nothing.
  process.write(QByteArray(1, '\0'));
  process.write("b/doc-01.keldoc");
  process.write(QByteArray(1, '\0'));
  // Closing the channel gives the tool the end of its input, without which it could go on waiting
  // for more names.
  process.closeWriteChannel();
  const ToolRun run = finish(process, {});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(contents(dir.path("flat/doc-00.txt")).contains("Document 0, page 1"));
  EXPECT_TRUE(contents(dir.path("flat/doc-01.txt")).contains("Document 1, page 2"));
}

TEST_F(Batch, ShowsProgressOnATerminal) {
  // Absolute paths, as this run is not started in the documents' folder. The second line has no
  // newline after it and must still count, hence 2/2.
  dir.write("two.txt",
            (dir.path("docs/a/doc-00.keldoc") + '\n' + dir.path("docs/b/doc-01.keldoc")).toUtf8());
  const QByteArray err = toolStderrOnTerminal(
      {"batch", dir.path("two.txt"), "--base", dir.path("docs"), "-o", dir.path("out"), "--info"});
  EXPECT_TRUE(err.contains("2/2 documents")) << err.toStdString();
}

// Exit code 64 marks a command line that is refused, as opposed to 1 for documents that failed.
// Afterwards the output folder must not exist, so the refusal has to come before anything is
// written.
TEST_F(Batch, RefusesCommandLinesItCannotCarryOut) {
  // With the name %n both lines lead to the same output, doc-00.pdf. There is no b/doc-00.keldoc,
  // so the clash must be found from the names alone.
  dir.write("twins.txt", QByteArray("a/doc-00.keldoc\nb/doc-00.keldoc\n"));
  dir.write("outside.txt", QByteArray("../elsewhere.keldoc\n"));
  struct Case {
    QStringList args;
    const char* message;
  };
  const QString out = dir.path("out");
  const QString list = dir.path("manifest.txt");
  const Case cases[] = {
      {{"batch", list, "-o", out}, "no output asked for"},
      {{"batch", list, "--pdf"}, "-o DIR is required"},
      {{"batch", list, list, "-o", out, "--pdf"}, "one manifest"},
      {{"batch", list, "-o", out, "--pdf", "--shard", "4/4"}, "not below the count"},
      {{"batch", list, "-o", out, "--pdf", "--shard", "1"}, "I/N or env/N"},
      {{"batch", list, "-o", out, "--pdf", "--shard", "env/4"}, "SLURM_ARRAY_TASK_ID"},
      {{"batch", list, "-o", out, "--pdf", "--shard-by", "size"}, "position or hash"},
      {{"batch", list, "-o", out, "--pdf", "--name", "%d"}, "not a placeholder"},
      {{"batch", dir.path("twins.txt"), "-o", out, "--pdf", "--name", "%n"}, "would both write"},
      {{"batch", dir.path("outside.txt"), "-o", out, "--pdf"}, "outside"},
      {{"batch", list, "-o", out, "--thumbnail", "0"}, "--thumbnail must be"},
  };
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Were the index set in the surroundings, env/4 would be a valid shard and its case would not be
  // refused.
  environment.remove("SLURM_ARRAY_TASK_ID");
  environment.remove("JOB_COMPLETION_INDEX");
  for (const Case& c : cases) {
    const ToolRun run = tool(c.args, environment);
    EXPECT_EQ(run.exitCode, 64) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(out));
}

}  // namespace
}  // namespace keldoc::test
