// Type-0 packets: an XML document whose "DataList" elements carry names
// separated by ";". The data set keeps the names and loads no rows of them.
#include "common/data_list.h"
#include "dataset/answer_loader.h"

namespace folio::dataset {

int AnswerLoader::ReadXmlList(std::string_view body, LoadEvents& events) {
  switch (common::ReadDataList(body, m_context.codePage, m_dataListNames)) {
    case common::DataListRead::kNoDocument:
      events.push_back({LoadEvent::kMessageBox, LoadNotice::kLoadStarted, kTextNoXmlDocument, u"Dataset"});
      return 0;
    case common::DataListRead::kUnreadable: return 0;
    case common::DataListRead::kRead: break;
  }
  return 1;
}

}  // namespace folio::dataset
