-- KORVA_RH: employees; USERNAME is the employee's database user.

CREATE TABLE KORVA_RH.FUNCIONARIO (
  USERNAME     VARCHAR2(30),
  ID_ENTIDADE  NUMBER(10),
  NOME         VARCHAR2(100)
);
