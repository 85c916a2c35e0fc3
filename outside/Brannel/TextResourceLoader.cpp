#include "outside/Brannel/TextResourceLoader.h"

#include <map>
#include <mutex>

namespace {

struct Texts {
  std::mutex lock;
  std::map<UINT, CQString> byNumber;
  bool rightToLeft = false;
};

Texts& TheTexts() {
  static Texts* texts = new Texts();
  return *texts;
}

}  // namespace

CQString TextResourceLoader::LoadStringW(UINT id) {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  auto it = texts.byNumber.find(id);
  return it == texts.byNumber.end() ? CQString() : it->second;
}

bool TextResourceLoader::IsRightToLeftLanguage() {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  return texts.rightToLeft;
}

void TextResourceLoader::SetText(UINT id, const CQString& text) {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  texts.byNumber[id] = text;
}

void TextResourceLoader::SetRightToLeftLanguage(bool rightToLeft) {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  texts.rightToLeft = rightToLeft;
}

void TextResourceLoader::Reset() {
  Texts& texts = TheTexts();
  std::lock_guard<std::mutex> guard(texts.lock);
  texts.byNumber.clear();
  texts.rightToLeft = false;
}
