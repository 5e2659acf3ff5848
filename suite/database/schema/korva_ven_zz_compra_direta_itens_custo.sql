-- KORVA_MAT: what the item window of a direct purchase order reads besides the item: the
-- material's situation and purchase form, its family and group with the users allowed to
-- buy them directly, and the item's financial distribution lines. Loaded after
-- korva_ven_zz_compra_direta_itens.sql.

-- SITUACAO 'D' is an active material; FORMA_COMPRA 'DI' or 'AM' may be bought directly.
ALTER TABLE KORVA_MAT.MATERIAL ADD (SITUACAO VARCHAR2(1));
ALTER TABLE KORVA_MAT.MATERIAL ADD (FORMA_COMPRA VARCHAR2(2));
ALTER TABLE KORVA_MAT.MATERIAL ADD (CODIGO_UNIDADE_MEDIDA VARCHAR2(6));

CREATE TABLE KORVA_MAT.FAMILIA (
  CODIGO_FAMILIA  NUMBER(6) NOT NULL,
  DESCRICAO       VARCHAR2(60),
  CONSTRAINT PK_FAMILIA PRIMARY KEY (CODIGO_FAMILIA)
);

-- A group of a family; it names its commitment, or allows every consumption account.
CREATE TABLE KORVA_MAT.GRUPO (
  CODIGO_FAMILIA                NUMBER(6) NOT NULL,
  CODIGO_GRUPO                  NUMBER(6) NOT NULL,
  DESCRICAO                     VARCHAR2(60),
  CODIGO_EMPENHO                NUMBER(10),
  PERMITE_TODAS_CONTAS_CONSUMO  NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_GRUPO PRIMARY KEY (CODIGO_FAMILIA, CODIGO_GRUPO)
);

-- The users of a family's group; PERMITE_COMPRA_DIRETA 1 lets them buy it directly.
CREATE TABLE KORVA_MAT.GRUPO_USUARIO (
  CODIGO_FAMILIA         NUMBER(6) NOT NULL,
  CODIGO_GRUPO           NUMBER(6) NOT NULL,
  USUARIO                VARCHAR2(30) NOT NULL,
  PERMITE_COMPRA_DIRETA  NUMBER(1) DEFAULT 0
);

-- An item's value spread over commitments and cost objects.
CREATE TABLE KORVA_MAT.ITEM_COMPRA_CUSTO (
  ID_ITEM_COMPRA_CUSTO  NUMBER(10) NOT NULL,
  ID_ITEM_COMPRA        NUMBER(10) NOT NULL,
  CODIGO_EMPENHO        NUMBER(10),
  CODIGO_OBJETO_CUSTO   NUMBER(10),
  VALOR                 NUMBER(15,2),
  CONSTRAINT PK_ITEM_COMPRA_CUSTO PRIMARY KEY (ID_ITEM_COMPRA_CUSTO)
);

CREATE SEQUENCE KORVA_MAT.SQ_ITEM_COMPRA_CUSTO;
