#include "platform/data/statement_internal.h"

namespace data_detail {

std::string Prefixed(const TComponent* c, const std::string& msg) {
  return c->Name().empty() ? msg : c->Name() + ": " + msg;
}

std::unique_ptr<sql::Statement> PrepareBound(sql::Session& session, const std::string& text,
                                             const std::vector<Variant>& params) {
  auto st = session.Prepare(text);
  for (size_t i = 0; i < params.size() && static_cast<int>(i) < st->ParamCount(); ++i)
    st->Bind(static_cast<int>(i), params[i]);
  return st;
}

int64_t ExecuteBound(sql::Session& session, const std::string& text, const std::vector<Variant>& params) {
  if (IsCommentOnly(text)) return 0;
  auto st = PrepareBound(session, text, params);
  st->Execute();
  return st->RowsAffected();
}

void BindByName(sql::Statement& st, const TParams& params) {
  st.ClearBindings();
  for (int i = 0; i < st.ParamCount(); ++i) {
    TParam* p = params.FindParam(st.ParamName(i));
    st.Bind(i, p ? p->BindValue() : Variant::Null());
  }
}

void ParamBinder::Reset(const sql::Statement& st) {
  names_.clear();
  for (int i = 0; i < st.ParamCount(); ++i) names_.push_back(st.ParamName(i));
  index_.assign(names_.size(), -1);
  list_ = nullptr;
  count_ = -1;
}

void ParamBinder::Bind(sql::Statement& st, const TParams& params) {
  if (static_cast<int>(names_.size()) != st.ParamCount()) Reset(st);
  bool same = list_ == &params && count_ == params.Count();
  if (same)
    for (size_t i = 0; same && i < names_.size(); ++i)
      same =
          index_[i] < 0 ? !params.FindParam(names_[i]) : SameText(params.Items(index_[i])->Name(), names_[i]);
  if (!same) {
    for (size_t i = 0; i < names_.size(); ++i) {
      index_[i] = -1;
      for (int j = 0; j < params.Count(); ++j)
        if (SameText(params.Items(j)->Name(), names_[i])) {
          index_[i] = j;
          break;
        }
    }
    list_ = &params;
    count_ = params.Count();
  }
  st.ClearBindings();
  for (size_t i = 0; i < names_.size(); ++i)
    st.Bind(static_cast<int>(i), index_[i] < 0 ? Variant::Null() : params.Items(index_[i])->BindValue());
}

void ReadOutParams(sql::Statement& st, TParams& params) {
  for (int i = 0; i < params.Count(); ++i) {
    TParam* p = params.Items(i);
    if (p->ParamType() == ptOutput || p->ParamType() == ptInputOutput || p->ParamType() == ptResult) {
      Variant v = st.BindValue(p->Name());
      TFieldType t = p->DataType();
      p->SetValue(v);
      p->SetDataType(t);
    }
  }
}

void ReparseParams(TParams& params, const std::string& text) {
  TParams list;
  list.ParseSQL(text, true);
  list.AssignValues(params);
  params.Assign(list);
}

bool UpdatedByEvent(TDataSet* ds, TUpdateKind kind) {
  if (!ds->OnUpdateRecord) return false;
  TUpdateAction action = uaFail;
  ds->OnUpdateRecord(ds, kind, action);
  if (action == uaApplied || action == uaSkip) return true;
  if (action == uaAbort) Abort();
  throw EDatabaseError("Update failed");
}

bool ColumnsFromServer(const sql::Statement& st) {
  for (int c = 0; c < st.ColumnCount(); ++c) {
    const sql::ColumnInfo& ci = st.Column(c);
    if (ci.Type == sql::DataType::Unknown) return false;
    if ((ci.Type == sql::DataType::Varchar || ci.Type == sql::DataType::Char) && ci.Size <= 0) return false;
  }
  return true;
}

TFieldType ResultFieldType(const sql::ColumnInfo& ci, const ResultRows& rows, size_t col, TFieldType number,
                           TFieldType date) {
  switch (ci.Type) {
    case sql::DataType::Number:
      return number;
    case sql::DataType::Varchar:
      return ftString;
    case sql::DataType::Char:
      return ftFixedChar;
    case sql::DataType::Date:
      return date;
    case sql::DataType::Clob:
      return ftMemo;
    case sql::DataType::Blob:
      return ftBlob;
    case sql::DataType::Boolean:
      return ftBoolean;
    default:
      break;
  }
  for (const auto& r : rows) {
    const Variant& v = r->values[col];
    if (v.IsNullOrEmpty()) continue;
    if (v.VarType() == varDate) return date;
    if (v.VarType() == varBoolean) return ftBoolean;
    if (v.IsNumeric()) return ftFloat;
    return ftString;
  }
  return ftString;
}

}  // namespace data_detail
