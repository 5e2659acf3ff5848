-- KORVA_MAT: what the items of a direct purchase order need besides the item table: the
-- item key's sequence and the suppliers' traceability homologations. Loaded after
-- korva_ven_zz_compra_direta_detalhe.sql, whose material types it refers to.

CREATE SEQUENCE KORVA_MAT.SQ_ITEM_COMPRA;

-- A supplier's traceability homologations, each valid up to DATA_FINAL; DESCRICAO_SITUACAO
-- reads "Vigente" for one in force.
CREATE TABLE KORVA_MAT.BRC_HOMOLOG_FORNECEDOR (
  ID_HOMOLOG_FORNECEDOR  NUMBER(10) NOT NULL,
  CODIGO_FORNECEDOR      NUMBER(10),
  DATA_FINAL             DATE,
  DESCRICAO_SITUACAO     VARCHAR2(30),
  CONSTRAINT PK_BRC_HOMOLOG_FORNECEDOR PRIMARY KEY (ID_HOMOLOG_FORNECEDOR)
);

-- The view the purchasing windows read the homologations through.
CREATE VIEW KORVA_MAT.V_BRC_HOMOLOG_FORNCEDOR AS
SELECT H.ID_HOMOLOG_FORNECEDOR,
       H.CODIGO_FORNECEDOR,
       H.DATA_FINAL,
       H.DESCRICAO_SITUACAO
  FROM KORVA_MAT.BRC_HOMOLOG_FORNECEDOR H;

-- The material types a homologation covers.
CREATE TABLE KORVA_MAT.BRC_HOMOLOG_FORNEC_MATERIAL (
  ID_HOMOLOG_FORNECEDOR  NUMBER(10) NOT NULL,
  ID_TIPO_MATERIAL_BRC   NUMBER(10) NOT NULL
);
