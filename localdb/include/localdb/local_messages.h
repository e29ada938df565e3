// The local database's own messages: each in Korean, the language it speaks
// to its page, and in English for a page whose code page cannot write the
// Korean one (the answer packets travel in the page's code page).
#pragma once

#include <string>
#include <string_view>

#include "core/types.h"

namespace folio::localdb {

struct LocalMessage {
  std::u16string_view korean;
  std::u16string_view english;
  std::u16string Text() const { return std::u16string(korean); }
};

namespace message {
inline constexpr LocalMessage kRefusedZone{u"이 페이지의 보안 영역에서는 로컬 데이터베이스를 사용할 수 없습니다.",
                                           u"Pages of this security zone may not use the local database."};
inline constexpr LocalMessage kRefusedFile{u"이 페이지의 SQL은 데이터베이스 파일을 연결하거나 분리할 수 없습니다.",
                                          u"This page's SQL may not attach or detach database files."};
inline constexpr LocalMessage kRefusedConnectionFile{u"이 페이지는 연결 문자열의 파일을 사용할 수 없습니다.",
                                                    u"This page may not use the files of the connection string."};
inline constexpr LocalMessage kVariableExists{u"변수가 존재합니다.", u"The variable exists."};
inline constexpr LocalMessage kNoVariableMemory{u"변수데이터의 메모리할당에 실패했습니다.",
                                                u"Cannot allocate memory for the variable's data."};
inline constexpr LocalMessage kNoVariable{u"변수가 없습니다.", u"There is no such variable."};
inline constexpr LocalMessage kNoData{u"해당하는 데이터를 찿을수없습니다.", u"Cannot find the data."};
inline constexpr LocalMessage kNoPacketMemory{u"메모리할당에 실패하였습니다.(ErrorPacket)",
                                              u"Memory allocation failed.(ErrorPacket)"};
inline constexpr LocalMessage kNoMemory{u"메모리할당에 실패하였습니다.", u"Memory allocation failed."};
inline constexpr LocalMessage kBadBuffer{u"데이터셋 버퍼를 읽을 수 없습니다.", u"Cannot read the data set buffer."};
inline constexpr LocalMessage kNoRowMemory{u"Row를 구성하는 메모리할당에 실패하였습니다.",
                                           u"Cannot allocate memory for a row."};
inline constexpr LocalMessage kNoColumn{u"해당하는 컬럼이 없습니다.", u"There is no such column."};
inline constexpr LocalMessage kNoRow{u"해당하는 Row가 존재하지 않습니다.", u"There is no such row."};
inline constexpr LocalMessage kNoStatementMemory{u"새로운 Statement의 메모리를 할당하는데 실패하였습니다.",
                                                 u"Cannot allocate memory for a new statement."};
inline constexpr LocalMessage kNoStatement{u"Statement가 존재하지 않습니다.", u"The statement does not exist."};
inline constexpr LocalMessage kNoConnectionObject{u"ADO Object(Connection)을 생성하는데 실패하였습니다.",
                                                  u"Cannot create the ADO object (Connection)."};
inline constexpr LocalMessage kRowsExist{u"Row데이터가 존재합니다.", u"The table has rows."};
inline constexpr LocalMessage kNoRecordset{u"RecordSet이 NULL입니다.", u"The record set is NULL."};
inline constexpr LocalMessage kBadColumnId{u"컬럼의 ID가 잘못됬습니다.", u"The column ID is wrong."};
inline constexpr LocalMessage kBadColumnName{u"해당하는 컬럼명이 잘못됬습니다.", u"The column name is wrong."};
inline constexpr LocalMessage kRequestBusy{u"다른 요청을 처리하는 중입니다.", u"Another request is being processed."};
inline constexpr LocalMessage kNoPacket{u"Packet데이터가 없습니다.", u"There is no packet data."};
inline constexpr LocalMessage kBadPacket{u"Packet데이터 파싱중 오류가 발생하였습니다.",
                                         u"An error occurred while reading the packet data."};
inline constexpr LocalMessage kNoControl{u"Control정보에 처리할 정보가 없습니다.",
                                         u"The control information holds nothing to do."};
inline constexpr LocalMessage kBadControl{u"Control 정보가 잘못됬습니다.", u"The control information is wrong."};
inline constexpr LocalMessage kBadSqlType{u"SQL Type을 지정하는 문자열이 잘못됬습니다.",
                                          u"The text giving the SQL type is wrong."};
inline constexpr LocalMessage kNothingToBind{u"Bind할 변수나 컬럼이 없습니다.",
                                             u"There is no variable or column to bind."};
}  // namespace message

// The English form of a message the local database wrote in Korean, the
// detail after it kept; the message itself when it begins with none of ours.
std::u16string LocalMessageInEnglish(std::u16string_view message);
// The message in the language of a page of the code page: as it is on a
// Korean page (949), in English on any other, as the other controls'
// catalogues choose.
std::u16string LocalMessageForPage(std::u16string_view message, UINT codePage);

}  // namespace folio::localdb
