// The job ticket of a job the driver host prints, read as a device would:
// the ticket stands at the start of the stream, ahead of the records of its
// start (the PJL wrapper, the product's stream command); xmllint finds it
// valid and reads the encrypted job password out of it; openssl decrypts
// that password with the machine's pass phrase, and the job's body with the
// password, to the body of the same job printed in the clear.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/HexBytes.h"
#include "tests/support/HostPrintedJob.h"
#include "tests/support/OpensslDecrypt.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// The sample printer of the family whose stream the plug-in wraps in PJL
// itself: the header up to "@PJL ENTER LANGUAGE" stays in the clear.
constexpr const char* PRINTER = "Qelvo Office Colour 6800";
// The pass phrase the test gives the machine, which the ticket's job
// password is encrypted under.
constexpr const char* TEST_PASS_PHRASE = "Test-Phrase_0123456789abcdefg";
const std::string UEL = "\x1b%-12345X";

std::filesystem::path SampleDocument() { return testsupport::SourceDirectory() / "samples" / "jobs" / "sample.ps"; }

// A job file cut where a device reads it: the ticket, the clear PJL
// header after it up to the line after "@PJL ENTER LANGUAGE", the body up to
// the closing UEL, and the rest.
struct JobParts {
  std::string ticket;
  std::string header;
  std::string body;
  std::string trailer;
};

JobParts CutJob(const std::string& job) {
  JobParts parts;
  const size_t ticketLength = testsupport::JobTicketLength(job);
  if (ticketLength == 0) return parts;
  parts.ticket = job.substr(0, ticketLength);
  const size_t enter = job.find("@PJL ENTER LANGUAGE", ticketLength);
  const size_t bodyStart = enter == std::string::npos ? std::string::npos : job.find('\n', enter);
  if (bodyStart == std::string::npos) return parts;
  parts.header = job.substr(parts.ticket.size(), bodyStart + 1 - parts.ticket.size());
  const size_t bodyEnd = job.find(UEL, bodyStart + 1);
  parts.body = job.substr(bodyStart + 1, bodyEnd - bodyStart - 1);
  if (bodyEnd != std::string::npos) parts.trailer = job.substr(bodyEnd);
  return parts;
}

class HostJobTicketTest : public ::testing::Test {
 protected:
  HostJobTicketTest() {
    testsupport::CopySampleMachine(m_machine);
    m_machine.WriteFile("settings/PdlEncryptionPassPhrase", TEST_PASS_PHRASE);
    chmod(m_machine.Path("settings/PdlEncryptionPassPhrase").c_str(), 0600);
  }

  testsupport::HostPrintedJob Print(const std::string& settings) {
    testsupport::HostPrintedJob printed = testsupport::PrintWithDriverHost(m_machine, PRINTER, SampleDocument(), settings);
    EXPECT_EQ(printed.exitCode, 0) << printed.report;
    EXPECT_EQ(printed.report.find("[FAIL]"), std::string::npos) << printed.report;
    return printed;
  }

  // xmllint's answer to the XPath expression over the ticket, which must
  // also be valid against the ticket's schema.
  std::string ReadTicket(const std::string& ticket, const std::string& xpath) {
    m_machine.WriteFile("ticket.xml", ticket);
    const std::string file = m_machine.Path("ticket.xml").string();
    const testsupport::ToolRun valid = testsupport::RunTool("xmllint", {"--noout", "--schema", JOB_TICKET_SCHEMA, file});
    EXPECT_TRUE(valid.Succeeded()) << valid.Transcript() << ticket;
    const testsupport::ToolRun read = testsupport::RunTool("xmllint", {"--xpath", "string(" + xpath + ")", file});
    EXPECT_TRUE(read.Succeeded()) << read.Transcript();
    std::string text = read.output;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  testsupport::TempMachineDirectory m_machine;
};

TEST_F(HostJobTicketTest, AnEncryptedJobsTicketGivesThePasswordThatDecryptsItsBody) {
  const testsupport::HostPrintedJob clear = Print("");
  const testsupport::HostPrintedJob secure = Print("secure-print = yes\npasscode = 4711\n");
  const JobParts clearParts = CutJob(clear.job);
  const JobParts secureParts = CutJob(secure.job);
  ASSERT_FALSE(clearParts.ticket.empty()) << clear.job.substr(0, 400);
  ASSERT_FALSE(secureParts.ticket.empty()) << secure.job.substr(0, 400);

  // Nothing of the stream's own start comes before the ticket: the records
  // of the stream's start (the PJL job line first, the product's stream
  // command inside the body) follow it.
  for (const JobParts* parts : {&clearParts, &secureParts}) {
    EXPECT_EQ(parts->header.rfind(UEL + "@PJL JOB NAME", 0), 0u) << parts->header;
    EXPECT_EQ(parts->ticket.find(UEL), std::string::npos);
    EXPECT_EQ(parts->trailer.rfind(UEL + "@PJL EOJ", 0), 0u);
  }
  EXPECT_EQ(secureParts.header, clearParts.header);
  EXPECT_EQ(secureParts.trailer, clearParts.trailer);
  EXPECT_NE(clearParts.body.find("%%QlvBeginStream"), std::string::npos);
  EXPECT_EQ(clearParts.ticket.find("%%QlvBeginStream"), std::string::npos);

  // The clear job's ticket says its body is not encrypted and carries no
  // password.
  EXPECT_EQ(ReadTicket(clearParts.ticket, "//*[@feature='1067']/*[@feature='1068']"), "");
  EXPECT_EQ(ReadTicket(clearParts.ticket, "/job-ticket/*[@feature='36']/@value"), "7890");

  // The secure job's ticket: its job type, and its job password, which the
  // pass phrase decrypts and which then decrypts the body.
  EXPECT_EQ(ReadTicket(secureParts.ticket, "/job-ticket/*[@feature='36']/@value"), "7891");
  const std::string hex = ReadTicket(secureParts.ticket, "/job-ticket/*[@feature='1067']/*[@feature='1068']");
  std::vector<BYTE> encrypted;
  ASSERT_TRUE(platform::ascii::DecodeHexBytes(std::string_view(hex), encrypted)) << hex;
  ASSERT_FALSE(encrypted.empty()) << secureParts.ticket;
  const auto password = testsupport::OpensslDecrypt(encrypted, TEST_PASS_PHRASE);
  ASSERT_TRUE(password.has_value());
  const std::string jobPassword(password->begin(), password->end());
  // A per-job password, not the job's passcode.
  EXPECT_EQ(jobPassword.size(), 38u) << jobPassword;
  EXPECT_EQ(jobPassword.find("4711"), std::string::npos);
  EXPECT_EQ(secureParts.ticket.find(jobPassword), std::string::npos);

  ASSERT_NE(secureParts.body, clearParts.body);
  const auto body = testsupport::OpensslDecrypt(std::vector<BYTE>(secureParts.body.begin(), secureParts.body.end()),
                                                jobPassword);
  ASSERT_TRUE(body.has_value());
  EXPECT_TRUE(std::string(body->begin(), body->end()) == clearParts.body);
  EXPECT_EQ(clearParts.body.rfind("%!PS", 0), 0u);
}

}  // namespace
